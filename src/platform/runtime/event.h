// What an event carries, and the shape of an event's script.
//
// One flat struct serves every event: each event fills the fields it has
// (clicked: xpos, ypos, row, dwo; key: key, flags; mousedown/mousemove/
// mouseup: flags, xpos, ypos; other: message, wparam, lparam;
// selectionchanged: index; resize: width, height) and leaves the rest 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/keys.h"

namespace platform::runtime {

struct EventArgs {
  int32_t xpos = 0;  // pointer position, layout units, relative to the object
  int32_t ypos = 0;
  int32_t row = 0;       // list row under the pointer, 0 for none
  std::string dwo{};     // name of the list layout object under the pointer
  uint32_t flags = 0;    // mouse-key state bits, or the key event's keyflags
  int32_t key = 0;       // key code of a key event
  uint32_t message = 0;  // other: the window message number
  uint32_t wparam = 0;   // other: word parameter
  int32_t lparam = 0;    // other: long parameter
  int32_t index = 0;     // selectionchanged: the item chosen
  int32_t width = 0;     // resize: the new size
  int32_t height = 0;

  static EventArgs mouse(uint32_t flags, int32_t xpos, int32_t ypos) {
    EventArgs a;
    a.flags = flags;
    a.xpos = xpos;
    a.ypos = ypos;
    return a;
  }
  static EventArgs keypress(Key key, uint32_t keyflags) {
    EventArgs a;
    a.key = static_cast<int32_t>(key);
    a.flags = keyflags;
    return a;
  }
  static EventArgs window_message(uint32_t number, uint32_t wparam, int32_t lparam) {
    EventArgs a;
    a.message = number;
    a.wparam = wparam;
    a.lparam = lparam;
    return a;
  }
};

// An event's script: gets the arguments, gives the event's long result.
using Script = std::function<int32_t(const EventArgs&)>;

// Scripts may be written as any of
//   []{ ... }   [](const EventArgs& a){ ... }   returning void or a number;
// a script that returns nothing gives 0.
template <class F>
Script make_script(F&& f) {
  using Fn = std::decay_t<F>;
  if constexpr (std::is_invocable_v<Fn&, const EventArgs&>) {
    using R = std::invoke_result_t<Fn&, const EventArgs&>;
    return [fn = Fn(std::forward<F>(f))](const EventArgs& a) mutable -> int32_t {
      if constexpr (std::is_void_v<R>) {
        fn(a);
        return 0;
      } else {
        return static_cast<int32_t>(fn(a));
      }
    };
  } else {
    static_assert(std::is_invocable_v<Fn&>, "a script takes no arguments or const EventArgs&");
    using R = std::invoke_result_t<Fn&>;
    return [fn = Fn(std::forward<F>(f))](const EventArgs&) mutable -> int32_t {
      if constexpr (std::is_void_v<R>) {
        fn();
        return 0;
      } else {
        return static_cast<int32_t>(fn());
      }
    };
  }
}

}  // namespace platform::runtime
