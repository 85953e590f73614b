#include "support/ftp_servers.h"

#include <arpa/inet.h>
#include <crypt.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

using namespace std::chrono_literals;

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Reads one line from fd within the time limit.
std::string read_line(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

// A loopback address and port as a socket address.
socklen_t socket_address(const std::string& host, uint16_t port, sockaddr_storage& out) {
  out = {};
  if (host.find(':') != std::string::npos) {
    auto& a = reinterpret_cast<sockaddr_in6&>(out);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    inet_pton(AF_INET6, host.c_str(), &a.sin6_addr);
    return sizeof a;
  }
  auto& a = reinterpret_cast<sockaddr_in&>(out);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  return sizeof a;
}

// True when the server on host:port greets with "220" (it is our own
// listener, so nothing else can answer there).
bool answers_greeting(const std::string& host, uint16_t port, std::chrono::milliseconds limit) {
  sockaddr_storage a;
  const socklen_t len = socket_address(host, port, a);
  const int fd = socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool greeted = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), len) == 0) greeted = read_line(fd, limit).rfind("220", 0) == 0;
  close(fd);
  return greeted;
}

// The port of the "PORT <n>" line that a server prints once it listens on
// the port the kernel gave it, or 0.
uint16_t reported_port(int out, std::chrono::milliseconds limit) {
  const std::string line = read_line(out, limit);
  close(out);
  if (line.rfind("PORT ", 0) != 0) return 0;
  const int port = std::atoi(line.c_str() + 5);
  return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : 0;
}

}  // namespace

FtpServerProcess::~FtpServerProcess() {
  stop();
  if (held_port_fd_ >= 0) close(held_port_fd_);
}

int FtpServerProcess::spawn(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const int err = open(output_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int rc = posix_spawn(&pid_, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  if (err >= 0) close(err);
  if (rc != 0) {
    pid_ = -1;
    close(out[0]);
    return -1;
  }
  return out[0];
}

void FtpServerProcess::stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + 3s;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  // Session processes of the group that outlived their parent.
  kill(-pid_, SIGKILL);
  pid_ = -1;
  hold_port();
  port_ = 0;
}

void FtpServerProcess::hold_port() {
  if (held_port_fd_ >= 0) close(held_port_fd_);
  held_port_fd_ = -1;
  if (port_ == 0) return;
  // Bound but not listening: a connection there is refused, and no other
  // test's server can be given the port while this object lives.
  sockaddr_storage a;
  const socklen_t len = socket_address(host_, port_, a);
  const int fd = socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // the old sessions' TIME_WAIT
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0) {
    held_port_fd_ = fd;
  } else {
    close(fd);
  }
}

uint16_t FtpServerProcess::listen_reported(int out) {
  if (out < 0) return 0;
  port_ = reported_port(out, 10s);
  if (port_ == 0) stop();
  return port_;
}

void FtpServerProcess::clear_commands() const {
  std::ofstream(command_log_, std::ios::trunc);
}

std::string FtpServerProcess::server_output() const {
  std::ifstream in(output_);
  std::ostringstream s;
  s << in.rdbuf();
  std::ifstream sys(work_ / "system.log");
  s << sys.rdbuf();
  return s.str();
}

uint16_t PyFtpdServer::start(const std::filesystem::path& root, const std::string& user,
                             const std::string& password) {
  std::vector<std::string> argv = {"/usr/bin/python3", FTPW_TEST_SUPPORT_DIR "/pyftpd_server.py",
                                   "--host", host_, "--port", std::to_string(options_.port),
                                   "--root", root.string(), "--user", user,
                                   "--password", password, "--log", command_log_.string()};
  if (!options_.utf8) argv.push_back("--no-utf8");
  if (!options_.mlsd) argv.push_back("--no-mlsd");
  if (options_.backslash) argv.push_back("--backslash");
  for (const auto& [name, more_password] : options_.more_users) {
    argv.push_back("--more-user");
    argv.push_back(name + ":" + more_password);
  }
  if (options_.upload_limit > 0) {
    argv.push_back("--upload-limit");
    argv.push_back(std::to_string(options_.upload_limit));
  }
  if (options_.download_limit > 0) {
    argv.push_back("--download-limit");
    argv.push_back(std::to_string(options_.download_limit));
  }
  return listen_reported(spawn(argv));
}

std::vector<std::string> PyFtpdServer::commands() const { return read_lines(command_log_); }

bool ProFtpdServer::write_config(const std::filesystem::path& root, const std::string& user,
                                 const std::string& password) {
  const bool as_root = geteuid() == 0;
  const passwd* pw = getpwuid(geteuid());
  const group* gr = getgrgid(getegid());
  if (!pw || !gr) return false;

  std::random_device rd;
  const std::string salt = "$6$" + std::to_string(rd()) + "$";
  const char* hash = crypt(password.c_str(), salt.c_str());
  if (!hash || hash[0] == '*') return false;
  const auto passwd_file = work_ / "passwd";
  {
    std::ofstream p(passwd_file, std::ios::trunc);
    p << user << ':' << hash << ':' << geteuid() << ':' << getegid() << "::" << root.string() << ":/bin/sh\n";
  }
  // ProFTPD refuses a password file that others can read.
  chmod(passwd_file.c_str(), 0600);

  std::ofstream c(work_ / "proftpd.conf", std::ios::trunc);
  c << "ServerType inetd\n"
    << "ServerName \"test\"\n"
    << "DefaultAddress " << host_ << "\n"
    << "PidFile " << (work_ / "proftpd.pid").string() << "\n"
    << "ScoreboardFile " << (work_ / "scoreboard").string() << "\n"
    << "DelayEngine off\n"
    << "WtmpLog off\n"
    << "UseReverseDNS off\n"
    << "RequireValidShell off\n"
    << "UseFtpUsers off\n"
    << "AuthPAM off\n"
    << "AuthOrder mod_auth_file.c\n"
    << "AuthUserFile " << passwd_file.string() << "\n"
    << "AllowOverwrite on\n"
    << "Umask 022\n"
    << "TimeoutIdle 60\n"
    << "SystemLog " << (work_ / "system.log").string() << "\n"
    << "TransferLog none\n"
    << "LogFormat commands \"%m %J\"\n"
    << "ExtendedLog " << command_log_.string() << " ALL commands\n";
  // Sessions run as the user that runs the test and owns its files.
  c << "User " << pw->pw_name << "\nGroup " << gr->gr_name << "\n";
  // Only root can lock the user into the root folder.
  if (as_root) c << "RootLogin on\nDefaultRoot ~\n";
  login_folder_ = as_root ? "/" : root.string();
  return static_cast<bool>(c);
}

uint16_t ProFtpdServer::start(const std::filesystem::path& root, const std::string& user,
                              const std::string& password) {
  if (!write_config(root, user, password)) return 0;
  // ProFTPD cannot listen on a port the kernel picks, so it runs in its
  // inetd mode behind a listener that can, one process per connection.
  const int out = spawn({"/usr/bin/python3", FTPW_TEST_SUPPORT_DIR "/inetd_server.py", "--host", host_, "--",
                         "/usr/sbin/proftpd", "-q", "-c", (work_ / "proftpd.conf").string()});
  if (listen_reported(out) == 0) return 0;
  // A configuration ProFTPD refuses shows only once a session starts.
  if (!answers_greeting(host_, port_, 10s)) {
    stop();
    return 0;
  }
  clear_commands();
  return port_;
}

std::vector<std::string> ProFtpdServer::commands() const {
  std::vector<std::string> out;
  for (std::string line : read_lines(command_log_)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    const std::string verb = line.substr(0, line.find(' '));
    if (verb.find('_') != std::string::npos) continue;  // internal pseudo-commands such as OPTS_UTF8
    if (verb == "PASS") line = "PASS ****";
    out.push_back(line);
  }
  return out;
}

bool have_ipv6_loopback() {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

}  // namespace test_support
