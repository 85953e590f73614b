// The runtime's clock for window timers. Tests switch it to manual time and
// move it forward themselves, so timer ticks are deterministic.
#pragma once

#include <chrono>

namespace platform::runtime {

class Clock {
 public:
  using ms = std::chrono::milliseconds;

  ms now() const;

  // Time stands still until advance() moves it.
  void use_manual(ms start = ms{0});
  void advance(ms step);
  // Back to the system's steady clock.
  void use_system();
  bool is_manual() const { return manual_; }

 private:
  bool manual_ = false;
  ms manual_now_{0};
};

}  // namespace platform::runtime
