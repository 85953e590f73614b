// The host's global strings that the fixed-task windows read: the FTP
// server, user and password they connect with.
#pragma once

#include <string>

namespace host {

struct HostVariables {
  std::string sle_server1;
  std::string sle_user1;
  std::string sle_pass1;
};

HostVariables& host_variables();

}  // namespace host
