// How long a command may still wait for its server: from the command to its
// final reply, no more than the reply time-out passes without progress.
// Progress is data moving (renew with progressed()) or the final reply,
// which ends the wait. A preliminary reply ("150 opening ...") is no
// progress, so a server that repeats one cannot hold a call.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/wininet/socket.h"

namespace platform::wininet {

class ProgressDeadline {
 public:
  ProgressDeadline() = default;
  explicit ProgressDeadline(std::chrono::milliseconds span) : span_(span), at_(deadline_after(span)) {}

  void progressed() { at_ = deadline_after(span_); }
  Deadline at() const { return at_; }
  // A wait with a bound of its own (a data connection's set-up or stall):
  // whichever comes first.
  Deadline within(std::chrono::milliseconds limit) const { return std::min(at_, deadline_after(limit)); }

 private:
  std::chrono::milliseconds span_{0};
  Deadline at_{};
};

}  // namespace platform::wininet
