// What a display layer implements to give runtime objects real peers.
//
// The runtime stays the holder of truth: the backend draws what the runtime
// holds, and turns the person's input into the runtime's person-level calls
// (Control::click, SingleLineEdit::type, DropDownList::choose,
// Control::press_key, Control::mouse_move, Window::resize_to, Window::close,
// ...). It also keeps the runtime's view of the world up to date:
// runtime().screen.set(...) from the real screen, Window::set_pointer_position
// on mouse moves, runtime().keys.set_down(...) on key presses and releases.
//
// Every function has a default that does what the runtime does headless,
// so a backend implements only what it shows.
#pragma once

#include <cstdint>

#include "platform/runtime/design.h"
#include "platform/runtime/message_box.h"
#include "platform/runtime/pointer.h"

namespace platform::runtime {

class MenuItem;
class Object;
class Window;

class Backend {
 public:
  virtual ~Backend() = default;

  // A window opened (its constructor, open and resize events have run): make
  // peers for it and its controls. Controls are found in
  // Window::controls(); a control's kind() says which peer it needs, and a
  // kind the backend does not know (Kind::List from platform/datawindow)
  // can be recognised with dynamic_cast to its class.
  virtual void window_opened(Window&) {}
  // A window closed: drop its peers.
  virtual void window_closed(Window&) {}
  // A property of a window, control or menu item was set, possibly to the
  // value it had (scripts repaint that way): redraw the peer.
  virtual void property_changed(Object&, Property) {}
  // The global pointer shape (SetPointer) changed.
  virtual void pointer_changed(Pointer) {}

  // A modal message box: show it, run its loop, give the 1-based number of
  // the button chosen.
  virtual int16_t message_box(const MessageBoxRequest& box) { return box.default_button; }
  // Show menu's visible items as a popup at (x, y) in window's layout units
  // (window may be nullptr), run it, and give the item chosen or nullptr.
  // The runtime then runs the chosen item's clicked.
  virtual MenuItem* popup_menu(MenuItem& /*menu*/, Window* /*window*/, int16_t /*x*/, int16_t /*y*/) {
    return nullptr;
  }
  // A response window opened: keep input flowing (and the runtime's queue
  // processed) until it has closed.
  virtual void run_modal(Window&) {}
  // Yield: handle the input and paints that are waiting, without blocking.
  virtual void process_input() {}
  // A platform call is blocking the thread (the network, a name lookup):
  // draw what needs drawing and answer the window system, without blocking.
  // Deliver none of the person's input (drop it) and run none of the
  // runtime's work; a close asked for meanwhile is carried out once the
  // runtime's queue runs again. Called every few milliseconds while the
  // call waits (see platform/wait), when serves_waits() says so.
  virtual void serve_wait() {}
  virtual bool serves_waits() const { return false; }
  // Work was posted or a timer was set: call runtime().process_queue()
  // from the event loop soon, and again at runtime().next_timer_due(). May
  // be called from any thread (post_message is).
  virtual void wake() {}
};

}  // namespace platform::runtime
