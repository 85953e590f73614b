#include "backslash_server.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace transfer_test {

namespace {

// The first line the server prints, within `limit`.
std::string read_line(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

}  // namespace

uint16_t BackslashFtpdServer::start(const std::filesystem::path& root, const std::string& user,
                                    const std::string& password) {
  const int out = spawn({"/usr/bin/python3", FTPW_XZ_TEST_DIR "/backslash_ftpd.py", "--root", root.string(), "--user",
                         user, "--password", password, "--log", command_log_.string()});
  if (out < 0) return 0;
  const std::string line = read_line(out, std::chrono::seconds(10));
  close(out);
  if (line.rfind("PORT ", 0) != 0) {
    stop();
    return 0;
  }
  port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
  return port_;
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
