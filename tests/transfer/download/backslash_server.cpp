#include "backslash_server.h"

#include <fstream>

namespace transfer_test {

uint16_t BackslashFtpdServer::start(const std::filesystem::path& root, const std::string& user,
                                    const std::string& password) {
  return listen_reported(spawn({"/usr/bin/python3", FTPW_XZ_TEST_DIR "/backslash_ftpd.py", "--root", root.string(),
                                "--user", user, "--password", password, "--log", command_log_.string()}));
}

std::vector<std::string> BackslashFtpdServer::commands() const {
  std::vector<std::string> lines;
  std::ifstream in(command_log_, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace transfer_test
