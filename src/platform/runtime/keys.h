// Key codes (the platform's virtual-key codes, as the windows' scripts use
// them), the flag bits that key and mouse events carry, and the key state
// that KeyDown answers from.
#pragma once

#include <cstdint>
#include <set>

namespace platform::runtime {

enum class Key : int32_t {
  Back = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Alt = 18,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  Insert = 45,
  Delete = 46,
  A = 65,
  F1 = 112,
  F2 = 113,
  F3 = 114,
  F4 = 115,
  F5 = 116,
  F6 = 117,
  F7 = 118,
  F8 = 119,
  F9 = 120,
  F10 = 121,
  F11 = 122,
  F12 = 123,
};

// keyflags of a key event.
namespace key_flags {
inline constexpr uint32_t Shift = 1;
inline constexpr uint32_t Control = 2;
}  // namespace key_flags

// flags of the mouse events: the mouse-key state bits.
namespace mouse_flags {
inline constexpr uint32_t Left = 1;
inline constexpr uint32_t Right = 2;
inline constexpr uint32_t Shift = 4;
inline constexpr uint32_t Control = 8;
inline constexpr uint32_t Middle = 16;
}  // namespace mouse_flags

// Which keys are down right now. The display backend keeps it up to date
// from real key presses; tests set it directly or through press_key.
class KeyState {
 public:
  bool is_down(Key key) const { return down_.count(static_cast<int32_t>(key)) != 0; }
  bool is_down(int32_t code) const { return down_.count(code) != 0; }
  void set_down(Key key, bool down) { set_down(static_cast<int32_t>(key), down); }
  void set_down(int32_t code, bool down) {
    if (down) {
      down_.insert(code);
    } else {
      down_.erase(code);
    }
  }
  void release_all() { down_.clear(); }

 private:
  std::set<int32_t> down_;
};

}  // namespace platform::runtime
