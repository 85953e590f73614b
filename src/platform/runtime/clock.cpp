#include "platform/runtime/clock.h"

namespace platform::runtime {

Clock::ms Clock::now() const {
  if (manual_) return manual_now_;
  return std::chrono::duration_cast<ms>(std::chrono::steady_clock::now().time_since_epoch());
}

void Clock::use_manual(ms start) {
  manual_ = true;
  manual_now_ = start;
}

void Clock::advance(ms step) {
  if (manual_) manual_now_ += step;
}

void Clock::use_system() { manual_ = false; }

}  // namespace platform::runtime
