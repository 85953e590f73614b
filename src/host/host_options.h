// The host program's command line: which window to open and the host
// variables the fixed-task windows read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  enum class Window { transfer, upload, download, dial } window = Window::transfer;
  std::string parameter;  // the open parameter of the upload and download windows
  // The host variables; the password never comes from the command line,
  // where other users of the machine can read it.
  std::string server;    // sle_server1: --server, else $FTPWIN_SERVER
  std::string user;      // sle_user1:   --user,   else $FTPWIN_USER
  std::string password;  // sle_pass1:   $FTPWIN_PASSWORD, or a line of standard input with --password-stdin
  bool password_from_stdin = false;
  bool help = false;
};

// Parses argv (without the program name). On bad input gives nullopt and
// writes the reason into `error`.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args, std::string& error);

std::string usage_text();

}  // namespace host
