#include "platform/wait/wait_hook.h"

#include <algorithm>

namespace platform::wait {

namespace {

using Clock = std::chrono::steady_clock;

thread_local Hook t_hook = nullptr;
thread_local Clock::time_point t_last_served{};
thread_local bool t_in_hook = false;
thread_local bool t_stop_requested = false;

}  // namespace

void install_hook(Hook hook) {
  t_hook = hook;
  t_last_served = Clock::time_point{};
}

Hook installed_hook() { return t_hook; }

bool serving() { return t_hook != nullptr; }

std::chrono::milliseconds next_slice(std::chrono::milliseconds left) {
  if (t_hook == nullptr) return left;
  return std::clamp(left, std::chrono::milliseconds(0), kServeInterval);
}

void serve() {
  if (t_hook == nullptr || t_in_hook) return;
  const Clock::time_point now = Clock::now();
  if (now - t_last_served < kServeInterval) return;
  t_in_hook = true;
  t_hook();
  t_in_hook = false;
  // The next round is due an interval after this one began, but never less
  // than half an interval after it ended: a slow round (a big repaint) must
  // not leave the wait doing nothing but serve.
  t_last_served = std::max(now, Clock::now() - kServeInterval / 2);
}

void request_stop() { t_stop_requested = true; }

void clear_stop() { t_stop_requested = false; }

bool stop_requested() { return t_stop_requested; }

}  // namespace platform::wait
