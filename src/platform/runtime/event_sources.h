// Sources of events from outside the display, such as the child processes
// of the dial-up layer. Each source has a poll function that the runtime
// calls on every Yield and whenever it processes its queue, so whatever a
// source reports (usually by posting a window message) reaches the windows
// on the user-interface thread. A source may also offer a descriptor that
// becomes readable when it has news, so that a wait can sleep on it instead
// of spinning, and a display's event loop can watch it.
//
// The runtime's reset leaves the sources alone: their owners remove them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace platform::runtime {

class EventSources {
 public:
  using Id = uint32_t;

  // Gives the source's id (never 0). `wait_fd` -1: no descriptor.
  Id add(std::function<void()> poll, int wait_fd = -1);
  void remove(Id id);

  // Polls every source once. A source that is being polled already (its
  // poll function led to a nested Yield) is skipped.
  void poll_all();

  // The descriptors of the sources that have one.
  std::vector<int> wait_fds() const;
  bool empty() const { return sources_.empty(); }

 private:
  struct Source {
    std::function<void()> poll;
    int wait_fd = -1;
    bool polling = false;
  };
  std::map<Id, Source> sources_;
  Id last_id_ = 0;
};

EventSources& event_sources();

// A wait that does not spin: returns at once when posted work is waiting
// or a timer is due, else sleeps until a source's descriptor is readable,
// the next timer is due (real time only) or `limit` has passed. It runs
// nothing itself; the caller yields afterwards.
void wait_for_work(std::chrono::milliseconds limit);

}  // namespace platform::runtime
