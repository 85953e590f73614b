// TCP sockets with a deadline on every wait: the only place in the client
// that calls the socket API. All sockets are non-blocking and every wait goes
// through poll(), so no call can block past its deadline.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::wininet {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline deadline_after(std::chrono::milliseconds ms) { return Clock::now() + ms; }

// An IPv4 or IPv6 address with a port.
struct Endpoint {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int family() const { return storage.ss_family; }
  uint16_t port() const;
  void set_port(uint16_t port);
  std::string host() const;  // numeric form, "127.0.0.1" or "::1"
  // Same address (ports ignored); an IPv4-mapped IPv6 address equals its IPv4 form.
  bool same_host(const Endpoint& other) const;
  static std::optional<Endpoint> numeric(std::string_view host, uint16_t port);
};

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

// stopped: the person asked the waiting call to stop (platform/wait).
enum class IoStatus { ok, timeout, closed, error, stopped };

struct IoResult {
  IoStatus status = IoStatus::ok;
  int error = 0;  // errno for IoStatus::error
  std::size_t bytes = 0;
  bool ok() const { return status == IoStatus::ok; }
};

// Waits until fd is ready for `events` (POLLIN/POLLOUT) or the deadline
// passes. Every wait, and every send and receive, gives up at once with
// IoStatus::stopped once a stop is requested for the thread.
IoResult wait_ready(int fd, short events, Deadline deadline);

Socket connect_to(const Endpoint& to, Deadline deadline, IoResult& result);
// Sends everything; the deadline is renewed by `inactivity` after each piece
// the peer takes, so a slow but moving peer is not cut off.
IoResult send_all(int fd, std::string_view data, std::chrono::milliseconds inactivity);
// Receives what is there (at least one byte), IoStatus::closed at a clean end.
IoResult receive_some(int fd, char* buffer, std::size_t capacity, Deadline deadline);
// Sends what the socket takes (at least one byte); IoStatus::closed when
// the peer has gone.
IoResult send_some(int fd, std::string_view data, Deadline deadline);
// The bytes sent on fd that the peer has not yet acknowledged; nullopt when
// the system cannot tell.
std::optional<std::size_t> unacknowledged_bytes(int fd);

// A listening socket on the address of `local` and a port of the system's choice.
Socket listen_on(const Endpoint& local, IoResult& result);
// Accepts the first connection whose peer address is `expected`; any other
// caller is closed at once and the wait goes on until the deadline.
Socket accept_from(int listen_fd, const Endpoint& expected, Deadline deadline, IoResult& result);

std::optional<Endpoint> local_endpoint(int fd);
std::optional<Endpoint> peer_endpoint(int fd);

}  // namespace platform::wininet
