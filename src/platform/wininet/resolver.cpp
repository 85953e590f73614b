#include "platform/wininet/resolver.h"

#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/wait/wait_hook.h"

namespace platform::wininet {

namespace {

// What a lookup thread hands back; shared, so a caller that gives up on
// time can leave and the thread still finishes safely.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  int status = 0;
  std::vector<Endpoint> endpoints;
};

void run_lookup(const std::shared_ptr<Lookup>& lookup, const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  std::vector<Endpoint> endpoints;
  for (addrinfo* ai = list; status == 0 && ai != nullptr; ai = ai->ai_next) {
    if ((ai->ai_family != AF_INET && ai->ai_family != AF_INET6) || ai->ai_addrlen > sizeof(sockaddr_storage)) {
      continue;
    }
    Endpoint e;
    std::memcpy(&e.storage, ai->ai_addr, ai->ai_addrlen);
    e.length = ai->ai_addrlen;
    e.set_port(port);
    endpoints.push_back(e);
  }
  if (list) ::freeaddrinfo(list);
  std::lock_guard lock(lookup->mutex);
  lookup->status = status;
  lookup->endpoints = std::move(endpoints);
  lookup->done = true;
  lookup->done_cv.notify_all();
}

bool has_control_bytes(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

Result<std::vector<Endpoint>> resolve(std::string_view server, uint16_t port, Deadline deadline) {
  if (server.size() >= 2 && server.front() == '[' && server.back() == ']') {
    server = server.substr(1, server.size() - 2);
  }
  if (server.empty() || server.size() > 253 || has_control_bytes(server)) return error_of(Error::invalid_argument);
  if (auto numeric = Endpoint::numeric(server, port)) return std::vector<Endpoint>{*numeric};

  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread(run_lookup, lookup, std::string(server), port).detach();
  } catch (const std::system_error&) {
    return error_of(Error::name_not_resolved);
  }
  std::unique_lock lock(lookup->mutex);
  while (!lookup->done) {
    if (wait::stop_requested()) return error_of(Error::stopped);
    const Deadline now = Clock::now();
    if (now >= deadline) return error_of(Error::timeout);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    lookup->done_cv.wait_until(lock, now + wait::next_slice(left));
    if (lookup->done) break;
    // The windows are drawn while the lookup runs; the lookup thread may
    // finish meanwhile, so it must not find the lock taken.
    lock.unlock();
    wait::serve();
    lock.lock();
  }
  if (lookup->status != 0 || lookup->endpoints.empty()) return error_of(Error::name_not_resolved);
  return lookup->endpoints;
}

}  // namespace platform::wininet
