// A tiny FTP server played by a test script, for the protocol's odd cases
// that real servers do not produce on demand: multi-line replies, a server
// that never answers, a PASV reply naming a foreign address, a data
// connection from another address, a transfer cut off half-way, a listing
// that trickles in.
//
//   test_support::ScriptedFtpServer server([](test_support::ScriptedSession& s) {
//     s.login();                          // 220, USER/PASS, FEAT
//     s.expect("PWD");
//     s.reply("257 \"/pub\" is current");
//   });
//   ... connect to 127.0.0.1:server.port() ...
//
// The script runs on the server's own thread once for each connection the
// client makes. Every wait is bounded, so a client that misbehaves fails the
// test instead of hanging it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

class ScriptedFtpServer;

class ScriptedSession {
 public:
  // Sends text and CR LF ("\r\n" inside text makes a multi-line reply).
  void reply(std::string_view text);
  void send_raw(std::string_view bytes);
  // The next command line, or nullopt when the client went away or the wait ran out.
  std::optional<std::string> command(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads the next command and checks its verb; returns the argument.
  std::string expect(std::string_view verb);
  // 220 greeting, USER -> 331, PASS -> 230, FEAT -> 211 with the features given.
  void login(const std::vector<std::string>& features = {});
  // Waits (without answering) until the client goes away or the limit passes.
  void stay_silent(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Sends the reply `text` every `interval` until the client goes away or
  // the limit passes; the commands that arrive meanwhile are logged.
  void repeat_reply(std::string_view text, std::chrono::milliseconds interval,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Active mode: reads PORT/EPRT, answers 200, remembers the address.
  void expect_port();
  // The same for a PORT/EPRT line already read.
  void answer_port(const std::string& line);
  // Connects to the address of the last PORT/EPRT from a local source
  // address (127.0.0.2 plays a foreign host); -1 on failure. A receive
  // buffer size (bytes, 0 for the system's) set before connecting keeps
  // the window that small, as a slow line does.
  int connect_data(const std::string& from_host = "127.0.0.1", int receive_buffer = 0);
  // Passive mode: a listening socket on 127.0.0.1; its port.
  uint16_t listen_passive();
  int accept_passive(std::chrono::milliseconds limit = std::chrono::seconds(5));

  static void send_data(int fd, std::string_view bytes);
  // Sends `bytes` at about `bytes_per_second`, in a piece every 10 ms;
  // false when the client closed the connection first, or the server is
  // stopping.
  bool send_data_at(int fd, std::string_view bytes, int bytes_per_second);
  static std::string receive_data(int fd, std::chrono::milliseconds limit = std::chrono::seconds(5));
  static void close_fd(int fd);

  void fail(const std::string& why);

 private:
  friend class ScriptedFtpServer;
  ScriptedSession(ScriptedFtpServer& server, int fd) : server_(server), fd_(fd) {}
  // The next whole line received so far, logged; nullopt when none is whole.
  std::optional<std::string> buffered_line();
  // Receives what the client sent within `limit`; false when it went away.
  bool receive(std::chrono::milliseconds limit);

  ScriptedFtpServer& server_;
  int fd_;
  std::string buffer_;
  std::string port_host_;
  uint16_t port_port_ = 0;
  int passive_fd_ = -1;
};

class ScriptedFtpServer {
 public:
  using Script = std::function<void(ScriptedSession&)>;

  explicit ScriptedFtpServer(Script script);
  ~ScriptedFtpServer();
  ScriptedFtpServer(const ScriptedFtpServer&) = delete;
  ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

  uint16_t port() const { return port_; }
  // Every command line received, in order, over all connections.
  std::vector<std::string> commands() const;
  // Empty when every expectation of the script held.
  std::string failures() const;
  int connections() const { return connections_; }

 private:
  friend class ScriptedSession;
  void run();

  Script script_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::string failures_;
  std::thread thread_;
};

}  // namespace test_support
