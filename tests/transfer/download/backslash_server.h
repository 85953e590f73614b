// pyftpdlib taking "\" as a path separator, as FTP servers on Windows do
// (backslash_ftpd.py). Plain pyftpdlib, like other Unix servers, takes "\"
// as a character of a name, so "/a\b" is the entry "a\b" of "/", not b in a.
//
//   BackslashFtpdServer server;
//   uint16_t port = server.start(root, "alice", "s3cret");  // 0 on failure
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ftp_servers.h"

namespace transfer_test {

class BackslashFtpdServer : public test_support::FtpServerProcess {
 public:
  uint16_t start(const std::filesystem::path& root, const std::string& user, const std::string& password);
  std::vector<std::string> commands() const override;
};

}  // namespace transfer_test
