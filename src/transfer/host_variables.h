// The host's global strings that the upload and download windows connect
// with: the FTP server, the user and the password. The host fills them
// before it opens one of these windows; the windows only read them.
//
//   transfer::host_variables() = {.sle_server1 = "10.0.0.5", .sle_user1 = "zhang", .sle_pass1 = "..."};
//   platform::runtime::runtime().open_window<transfer::w_sc>("张三,科室");
#pragma once

#include <string>

namespace transfer {

struct HostVariables {
  std::string sle_server1;
  std::string sle_user1;
  std::string sle_pass1;
};

// The one set of host variables of the process.
HostVariables& host_variables();

}  // namespace transfer
