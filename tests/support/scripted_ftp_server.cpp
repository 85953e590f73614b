#include "support/scripted_ftp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace test_support {

namespace {

using namespace std::chrono_literals;

sockaddr_in ipv4(const std::string& host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &a.sin_addr);
  return a;
}

bool readable(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(limit.count())) > 0;
}

}  // namespace

void ScriptedSession::reply(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  send_raw(line);
}

void ScriptedSession::send_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<std::string> ScriptedSession::buffered_line() {
  const std::size_t nl = buffer_.find('\n');
  if (nl == std::string::npos) return std::nullopt;
  std::string line = buffer_.substr(0, nl);
  buffer_.erase(0, nl + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::lock_guard lock(server_.mutex_);
  server_.commands_.push_back(line);
  return line;
}

bool ScriptedSession::receive(std::chrono::milliseconds limit) {
  if (!readable(fd_, limit)) return true;
  char chunk[4096];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> ScriptedSession::command(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (auto line = buffered_line()) return line;
    if (server_.stopping_ || std::chrono::steady_clock::now() >= end) return std::nullopt;
    if (!receive(50ms)) return std::nullopt;
  }
}

std::string ScriptedSession::expect(std::string_view verb) {
  auto line = command();
  if (!line) {
    fail("expected " + std::string(verb) + ", got nothing");
    return {};
  }
  const std::string got = line->substr(0, line->find(' '));
  if (got != verb) fail("expected " + std::string(verb) + ", got " + *line);
  return line->size() > got.size() ? line->substr(got.size() + 1) : std::string();
}

void ScriptedSession::login(const std::vector<std::string>& features) {
  reply("220 scripted server ready");
  expect("USER");
  reply("331 password please");
  expect("PASS");
  reply("230 logged in");
  expect("FEAT");
  if (features.empty()) {
    reply("211 no features");
    return;
  }
  std::string text = "211-Features:\r\n";
  for (const std::string& f : features) text += " " + f + "\r\n";
  text += "211 End";
  reply(text);
}

void ScriptedSession::stay_silent(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  char chunk[512];
  while (!server_.stopping_ && std::chrono::steady_clock::now() < end) {
    if (!readable(fd_, 50ms)) continue;
    if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return;
  }
}

void ScriptedSession::repeat_reply(std::string_view text, std::chrono::milliseconds interval,
                                   std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!server_.stopping_ && std::chrono::steady_clock::now() < end) {
    reply(text);
    const auto next = std::chrono::steady_clock::now() + interval;
    while (std::chrono::steady_clock::now() < next) {
      if (!receive(std::min<std::chrono::milliseconds>(interval, 50ms))) return;
      while (buffered_line()) {
      }
    }
  }
}

void ScriptedSession::expect_port() {
  auto line = command();
  if (!line) return fail("expected PORT or EPRT, got nothing");
  answer_port(*line);
}

void ScriptedSession::answer_port(const std::string& line) {
  if (line.rfind("PORT ", 0) == 0) {
    unsigned h[4], p[2];
    if (std::sscanf(line.c_str() + 5, "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6) {
      return fail("bad " + line);
    }
    port_host_ = std::to_string(h[0]) + "." + std::to_string(h[1]) + "." + std::to_string(h[2]) + "." +
                 std::to_string(h[3]);
    port_port_ = static_cast<uint16_t>(p[0] * 256 + p[1]);
  } else if (line.rfind("EPRT ", 0) == 0) {
    // EPRT |af|host|port|
    const std::string arg = line.substr(5);
    const char d = arg.empty() ? '|' : arg[0];
    const std::size_t a = arg.find(d, 1), b = arg.find(d, a + 1), c = arg.find(d, b + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return fail("bad " + line);
    port_host_ = arg.substr(a + 1, b - a - 1);
    port_port_ = static_cast<uint16_t>(std::stoi(arg.substr(b + 1, c - b - 1)));
  } else {
    return fail("expected PORT or EPRT, got " + line);
  }
  reply("200 PORT ok");
}

int ScriptedSession::connect_data(const std::string& from_host, int receive_buffer) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receive_buffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in from = ipv4(from_host, 0);
  sockaddr_in to = ipv4(port_host_, port_port_);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t ScriptedSession::listen_passive() {
  close_fd(passive_fd_);
  passive_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = ipv4("127.0.0.1", 0);
  socklen_t len = sizeof a;
  if (bind(passive_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(passive_fd_, 4) != 0 ||
      getsockname(passive_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    fail("cannot listen for a passive data connection");
    return 0;
  }
  return ntohs(a.sin_port);
}

int ScriptedSession::accept_passive(std::chrono::milliseconds limit) {
  if (passive_fd_ < 0 || !readable(passive_fd_, limit)) return -1;
  return accept4(passive_fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

void ScriptedSession::send_data(int fd, std::string_view bytes) {
  while (fd >= 0 && !bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool ScriptedSession::send_data_at(int fd, std::string_view bytes, int bytes_per_second) {
  const auto start = std::chrono::steady_clock::now();
  const std::size_t size = bytes.size();
  while (fd >= 0 && !bytes.empty()) {
    if (server_.stopping_) return false;
    // What the rate allows by now, less what has gone.
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto due = static_cast<std::size_t>(elapsed * bytes_per_second);
    const std::size_t sent = size - bytes.size();
    if (due <= sent) {
      std::this_thread::sleep_for(10ms);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 50) <= 0) continue;  // the client is not reading: look again
    if ((p.revents & (POLLERR | POLLHUP)) != 0) return false;
    const ssize_t n = send(fd, bytes.data(), std::min(bytes.size(), due - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd >= 0;
}

std::string ScriptedSession::receive_data(int fd, std::chrono::milliseconds limit) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + limit;
  char chunk[4096];
  while (fd >= 0 && std::chrono::steady_clock::now() < end) {
    if (!readable(fd, 50ms)) continue;
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

void ScriptedSession::close_fd(int fd) {
  if (fd >= 0) close(fd);
}

void ScriptedSession::fail(const std::string& why) {
  std::lock_guard lock(server_.mutex_);
  server_.failures_ += why + "\n";
}

ScriptedFtpServer::ScriptedFtpServer(Script script) : script_(std::move(script)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = ipv4("127.0.0.1", 0);
  socklen_t len = sizeof a;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_fd_, 8) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    throw std::runtime_error("scripted server cannot listen");
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

ScriptedFtpServer::~ScriptedFtpServer() {
  stopping_ = true;
  thread_.join();
  close(listen_fd_);
}

void ScriptedFtpServer::run() {
  while (!stopping_) {
    if (!readable(listen_fd_, 50ms)) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    ScriptedSession session(*this, fd);
    script_(session);
    ScriptedSession::close_fd(session.passive_fd_);
    close(fd);
  }
}

std::vector<std::string> ScriptedFtpServer::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::string ScriptedFtpServer::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

}  // namespace test_support
