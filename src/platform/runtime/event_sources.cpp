#include "platform/runtime/event_sources.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace platform::runtime {

EventSources::Id EventSources::add(std::function<void()> poll, int wait_fd) {
  const Id id = ++last_id_;
  sources_[id] = Source{std::move(poll), wait_fd, false};
  // A display's loop learns that there is something more to watch.
  if (Backend* backend = runtime().backend()) backend->wake();
  return id;
}

void EventSources::remove(Id id) { sources_.erase(id); }

void EventSources::poll_all() {
  std::vector<Id> ids;
  ids.reserve(sources_.size());
  for (const auto& [id, source] : sources_) ids.push_back(id);
  for (Id id : ids) {
    auto found = sources_.find(id);
    if (found == sources_.end() || found->second.polling) continue;
    // A copy: the poll function may remove its own source.
    std::function<void()> poll = found->second.poll;
    found->second.polling = true;
    poll();
    found = sources_.find(id);
    if (found != sources_.end()) found->second.polling = false;
  }
}

std::vector<int> EventSources::wait_fds() const {
  std::vector<int> fds;
  for (const auto& [id, source] : sources_) {
    if (source.wait_fd >= 0) fds.push_back(source.wait_fd);
  }
  return fds;
}

EventSources& event_sources() {
  static EventSources* const instance = new EventSources;
  return *instance;
}

void wait_for_work(std::chrono::milliseconds limit) {
  Runtime& rt = runtime();
  if (rt.has_posted()) return;
  auto timeout = limit;
  if (const auto due = rt.next_timer_due()) {
    const auto left = *due - rt.clock.now();
    if (left <= Clock::ms{0}) return;
    // A manual clock only moves when a test moves it: no use sleeping for it.
    if (!rt.clock.is_manual()) timeout = std::min(timeout, std::chrono::duration_cast<std::chrono::milliseconds>(left));
  }
  std::vector<pollfd> fds;
  for (int fd : event_sources().wait_fds()) fds.push_back(pollfd{fd, POLLIN, 0});
  ::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, timeout.count())));
}

}  // namespace platform::runtime
