// Real FTP servers for tests, each on a loopback port that the kernel
// picked for it (port 0, so concurrent test runs never meet), with a root
// folder, one user and a password, stopped by the destructor:
//
//   test_support::TempDir root;
//   test_support::PyFtpdServer server;
//   uint16_t port = server.start(root.path(), "alice", "secret");  // 0 on failure
//   ... connect to server.host():port ...
//   EXPECT_EQ(server.commands(), (std::vector<std::string>{"USER alice", "PASS ****", ...}));
//
// PyFtpdServer is pyftpdlib (Debian's python3-pyftpdlib, run by
// /usr/bin/python3); it logs every command it receives, so tests can assert
// on the exact command sequence. ProFtpdServer is ProFTPD (proftpd-core)
// with a generated configuration and password file, a second real server
// with Unix-style LIST output, run in its inetd mode behind
// inetd_server.py, one process per connection.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

class FtpServerProcess {
 public:
  FtpServerProcess() = default;
  FtpServerProcess(const FtpServerProcess&) = delete;
  FtpServerProcess& operator=(const FtpServerProcess&) = delete;
  virtual ~FtpServerProcess();

  uint16_t port() const { return port_; }
  const std::string& host() const { return host_; }
  bool running() const { return pid_ > 0; }
  // The commands received so far, one per entry, PASS shown as "PASS ****".
  virtual std::vector<std::string> commands() const = 0;
  // Forgets the commands logged so far.
  void clear_commands() const;
  // What the server wrote to its own log and error output, for failure messages.
  std::string server_output() const;
  // Ends the server and its sessions. Its port stays bound (not listening)
  // while this object lives, so connecting there is refused and never
  // reaches another test's server.
  void stop();

 protected:
  // Starts argv in its own process group with stdout to a pipe and stderr
  // to the output file; returns the pipe's read end or -1.
  int spawn(const std::vector<std::string>& argv);
  // Reads the "PORT <n>" line that the server prints on `out` once it
  // listens on the port the kernel gave it (it binds port 0), and closes
  // `out`; the port, or 0 (and the server stopped) when none came.
  uint16_t listen_reported(int out);

  TempDir work_;  // configuration, logs, pid file
  std::filesystem::path command_log_ = work_ / "commands.log";
  std::filesystem::path output_ = work_ / "output.log";
  std::string host_ = "127.0.0.1";
  uint16_t port_ = 0;
  pid_t pid_ = -1;

 private:
  void hold_port();
  int held_port_fd_ = -1;
};

struct PyFtpdOptions {
  std::string host = "127.0.0.1";  // "::1" for IPv6
  uint16_t port = 0;  // 0: one the kernel picks; else this one (start gives 0 when it is taken)
  bool utf8 = true;   // false: FEAT does not offer UTF8; names are the bytes on disk (e.g. GBK)
  bool mlsd = true;   // false: no MLSD/MLST, so a client lists with LIST
  int upload_limit = 0;  // bytes per second that an upload may bring; 0: no limit
  int download_limit = 0;  // bytes per second that a download may take; 0: no limit
  bool backslash = false;  // true: "\" separates folders as "/" does, as on Windows servers
  // Users besides the one start() names, with the same root and rights.
  std::vector<std::pair<std::string, std::string>> more_users = {};
};

class PyFtpdServer : public FtpServerProcess {
 public:
  explicit PyFtpdServer(PyFtpdOptions options = {}) : options_(std::move(options)) { host_ = options_.host; }
  // The port, or 0 when the server did not come up.
  uint16_t start(const std::filesystem::path& root, const std::string& user, const std::string& password);
  std::vector<std::string> commands() const override;

 private:
  PyFtpdOptions options_;
};

class ProFtpdServer : public FtpServerProcess {
 public:
  uint16_t start(const std::filesystem::path& root, const std::string& user, const std::string& password);
  std::vector<std::string> commands() const override;
  // The folder PWD shows right after login: "/" when the server could lock
  // the user into the root (run as root), else the root's own path.
  std::string login_folder() const { return login_folder_; }

 private:
  bool write_config(const std::filesystem::path& root, const std::string& user, const std::string& password);
  std::string login_folder_;
};

// True when the machine can listen on ::1.
bool have_ipv6_loopback();

}  // namespace test_support
