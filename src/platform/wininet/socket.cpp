#include "platform/wininet/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/wait/wait_hook.h"

namespace platform::wininet {

namespace {

int millis_until(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>(left, 1 << 30));
}

IoResult failure(int err) { return IoResult{IoStatus::error, err, 0}; }

// The 4 address bytes when the endpoint is IPv4 or IPv4-mapped IPv6.
std::optional<in_addr> as_ipv4(const Endpoint& e) {
  if (e.family() == AF_INET) return reinterpret_cast<const sockaddr_in*>(&e.storage)->sin_addr;
  if (e.family() == AF_INET6) {
    const auto* a6 = reinterpret_cast<const sockaddr_in6*>(&e.storage);
    if (IN6_IS_ADDR_V4MAPPED(&a6->sin6_addr)) {
      in_addr a;
      std::memcpy(&a, a6->sin6_addr.s6_addr + 12, 4);
      return a;
    }
  }
  return std::nullopt;
}

}  // namespace

uint16_t Endpoint::port() const {
  if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
  if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  return 0;
}

void Endpoint::set_port(uint16_t port) {
  if (family() == AF_INET) reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(port);
  if (family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(port);
}

std::string Endpoint::host() const {
  char buf[INET6_ADDRSTRLEN] = {};
  if (family() == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, buf, sizeof buf);
  } else if (family() == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, buf, sizeof buf);
  }
  return buf;
}

bool Endpoint::same_host(const Endpoint& other) const {
  auto a4 = as_ipv4(*this);
  auto b4 = as_ipv4(other);
  if (a4 || b4) return a4 && b4 && a4->s_addr == b4->s_addr;
  if (family() != AF_INET6 || other.family() != AF_INET6) return false;
  const auto* a = reinterpret_cast<const sockaddr_in6*>(&storage);
  const auto* b = reinterpret_cast<const sockaddr_in6*>(&other.storage);
  return std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0;
}

std::optional<Endpoint> Endpoint::numeric(std::string_view host, uint16_t port) {
  const std::string h(host);
  Endpoint e;
  auto* a4 = reinterpret_cast<sockaddr_in*>(&e.storage);
  auto* a6 = reinterpret_cast<sockaddr_in6*>(&e.storage);
  if (inet_pton(AF_INET, h.c_str(), &a4->sin_addr) == 1) {
    a4->sin_family = AF_INET;
    e.length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, h.c_str(), &a6->sin6_addr) == 1) {
    a6->sin6_family = AF_INET6;
    e.length = sizeof(sockaddr_in6);
  } else {
    return std::nullopt;
  }
  e.set_port(port);
  return e;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Socket::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

const IoResult kStopped{IoStatus::stopped, 0, 0};

}  // namespace

IoResult wait_ready(int fd, short events, Deadline deadline) {
  for (;;) {
    // The person asked to stop (the window's close, 退出, 断开): given up
    // at the next slice.
    if (wait::stop_requested()) return kStopped;
    pollfd p{fd, events, 0};
    const auto slice = wait::next_slice(std::chrono::milliseconds(millis_until(deadline)));
    const int r = ::poll(&p, 1, static_cast<int>(slice.count()));
    if (r > 0) return IoResult{};
    if (r < 0 && errno != EINTR) return failure(errno);
    if (r == 0 && Clock::now() >= deadline) return IoResult{IoStatus::timeout, 0, 0};
    // The windows are drawn meanwhile (when the thread has a wait hook).
    wait::serve();
  }
}

Socket connect_to(const Endpoint& to, Deadline deadline, IoResult& result) {
  Socket s(::socket(to.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
  if (!s.valid()) {
    result = failure(errno);
    return Socket();
  }
  const int one = 1;
  setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&to.storage), to.length) != 0) {
    if (errno != EINPROGRESS) {
      result = failure(errno);
      return Socket();
    }
    result = wait_ready(s.fd(), POLLOUT, deadline);
    if (!result.ok()) return Socket();
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      result = failure(err);
      return Socket();
    }
  }
  result = IoResult{};
  return s;
}

IoResult send_all(int fd, std::string_view data, std::chrono::milliseconds inactivity) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    if (wait::stop_requested()) return IoResult{IoStatus::stopped, 0, sent};
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      IoResult w = wait_ready(fd, POLLOUT, deadline_after(inactivity));
      if (!w.ok()) return w;
      continue;
    }
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return IoResult{IoStatus::closed, errno, sent};
    return failure(errno);
  }
  return IoResult{IoStatus::ok, 0, sent};
}

IoResult receive_some(int fd, char* buffer, std::size_t capacity, Deadline deadline) {
  for (;;) {
    if (wait::stop_requested()) return kStopped;
    const ssize_t n = ::recv(fd, buffer, capacity, 0);
    if (n > 0) return IoResult{IoStatus::ok, 0, static_cast<std::size_t>(n)};
    if (n == 0) return IoResult{IoStatus::closed, 0, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      IoResult w = wait_ready(fd, POLLIN, deadline);
      if (!w.ok()) return w;
      continue;
    }
    return failure(errno);
  }
}

IoResult send_some(int fd, std::string_view data, Deadline deadline) {
  for (;;) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n >= 0) return IoResult{IoStatus::ok, 0, static_cast<std::size_t>(n)};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      IoResult w = wait_ready(fd, POLLOUT, deadline);
      if (!w.ok()) return w;
      continue;
    }
    if (errno == EPIPE || errno == ECONNRESET) return IoResult{IoStatus::closed, errno, 0};
    return failure(errno);
  }
}

std::optional<std::size_t> unacknowledged_bytes(int fd) {
  int queued = 0;
  if (::ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
  return static_cast<std::size_t>(queued);
}

Socket listen_on(const Endpoint& local, IoResult& result) {
  Endpoint any_port = local;
  any_port.set_port(0);
  Socket s(::socket(any_port.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
  if (!s.valid() || ::bind(s.fd(), reinterpret_cast<const sockaddr*>(&any_port.storage), any_port.length) != 0 ||
      ::listen(s.fd(), 4) != 0) {
    result = failure(errno);
    return Socket();
  }
  result = IoResult{};
  return s;
}

Socket accept_from(int listen_fd, const Endpoint& expected, Deadline deadline, IoResult& result) {
  for (;;) {
    Endpoint peer;
    peer.length = sizeof peer.storage;
    const int fd = ::accept4(listen_fd, reinterpret_cast<sockaddr*>(&peer.storage), &peer.length,
                             SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      Socket s(fd);
      if (peer.same_host(expected)) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        result = IoResult{};
        return s;
      }
      continue;  // not the server: refuse it and keep waiting
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      result = failure(errno);
      return Socket();
    }
    result = wait_ready(listen_fd, POLLIN, deadline);
    if (!result.ok()) return Socket();
  }
}

std::optional<Endpoint> local_endpoint(int fd) {
  Endpoint e;
  e.length = sizeof e.storage;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&e.storage), &e.length) != 0) return std::nullopt;
  return e;
}

std::optional<Endpoint> peer_endpoint(int fd) {
  Endpoint e;
  e.length = sizeof e.storage;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&e.storage), &e.length) != 0) return std::nullopt;
  return e;
}

}  // namespace platform::wininet
