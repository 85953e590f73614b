// The GUI runtime's object model, without a display: objects with events
// triggered or posted by name, windows and controls, menus, the message
// queue with posted events, window messages and timers, Yield, modal
// message boxes, key state, the pointer, the screen and its layout units.
//
// Everything runs on one thread, the user-interface thread; only
// post_message may be called from another thread. One runtime serves the
// process: runtime(). Window scripts include this header alone and use the
// free functions at the end, named after the runtime's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/colour.h"
#include "platform/runtime/container.h"
#include "platform/runtime/control.h"
#include "platform/runtime/drop_down_list.h"
#include "platform/runtime/edit.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/menu.h"
#include "platform/runtime/message_box.h"
#include "platform/runtime/object.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/popups.h"
#include "platform/runtime/screen.h"
#include "platform/runtime/window.h"

namespace platform::runtime {

class Backend;

// The runtime's message object: the open parameter, and the window message
// that an `other` event is handling.
struct Message {
  std::string string_parm;  // Message.StringParm: the parameter of the last open
  double double_parm = 0;
  uint32_t number = 0;      // the window message being handled
  uint32_t word_parm = 0;
  int32_t long_parm = 0;
};

class Runtime {
 public:
  MessageBoxes boxes;
  Popups popups;
  Screen screen;
  KeyState keys;
  Clock clock;
  Message message;

  // Tests: forget everything injected and queued (answers, boxes, popups,
  // screen, keys, clock, pointer, timers, posted work, registered message
  // names, the backend) and destroy the windows the runtime owns. Objects
  // that others own stay alive and keep working.
  void reset();

  // nullptr: headless. A backend that serves waits also gets the calling
  // thread's wait hook (platform/wait), through which it keeps the display
  // drawn while a platform call blocks: see serve_wait.
  void attach_backend(Backend* backend);
  Backend* backend() const { return backend_; }

  // A platform call is waiting: the backend draws and answers the window
  // system, and nothing of the program runs meanwhile. No script, event,
  // posted work, timer or event source runs, however the backend gets here
  // (Yield and process_queue do nothing), and the person's input is
  // dropped; what was due runs once the call is over and the queue runs.
  void serve_wait();
  // True while serve_wait runs.
  bool serving_wait() const { return serving_wait_; }
  // No person's action, posted work or Yield is under way: what the message
  // loop sees between two messages (and not inside a box or a Yield).
  bool idle() const { return depth_ == 0; }

  // ---- What the person may still do while a platform call waits: ask it
  // to stop. The close of a window (its title bar) and a click on a control
  // that stops waits are kept, and the waiting call is asked to stop
  // (platform/wait): it gives up at its next slice. Until what was kept
  // runs, no message box is shown (a question is declined) and a batch
  // takes no further file (stop_requested). Once the call is over and no
  // script runs any more, the display calls run_kept_inputs: the request
  // ends, then what the person asked for runs, in the order it came.
  void keep_close(Window& window);
  void keep_click(Control& control, const EventArgs& args);
  bool stop_requested() const;
  bool has_kept_inputs() const { return !kept_.empty(); }
  // Does nothing while a call waits or a script runs.
  void run_kept_inputs();

  // ---- The message queue.
  void post_event(Object& target, std::string_view event, const EventArgs& args);
  // PostMessage: queues message `number` for the window with `handle`; its
  // `other` event gets it (and message() holds it meanwhile). A handle that
  // is not open when the message comes up drops it. False for handle 0.
  bool post_message(uint32_t handle, uint32_t number, uint32_t wparam, int32_t lparam);
  // Yield: the display's waiting input and paints, then the posted work
  // that was waiting, then the timers that are due. True when anything ran.
  bool yield();
  // What the message loop does when it is idle: all posted work (also what
  // that posts), the due timers, and what they post. Person-level actions
  // do this when they are over.
  void process_queue();
  bool has_posted() const;
  // When the next timer is due (clock time), for a display's event loop.
  std::optional<Clock::ms> next_timer_due() const;

  // A window's timer; see timer(seconds, window).
  int32_t set_timer(Window& window, double seconds);

  // RegisterWindowMessage: a stable number from 0xC000 up for each name
  // (without regard to case); 0 for an empty name or when none are left.
  uint32_t register_window_message(std::string_view name);

  // ---- Windows.
  // Creates a window that the runtime owns (until reset), and opens it.
  template <class W, class... Args>
  W& open_window(std::string_view parameter = {}, Args&&... args) {
    auto window = std::make_unique<W>(std::forward<Args>(args)...);
    W& opened = *window;
    owned_windows_.push_back(std::move(window));
    open(opened, parameter);
    return opened;
  }
  Window* window_by_handle(uint32_t handle) const;
  // The most recently opened open window of that name (class), or nullptr.
  Window* find_window(std::string_view name) const;
  // In the order they were opened (or last activated).
  const std::vector<Window*>& open_windows() const { return open_; }
  Window* active_window() const { return open_.empty() ? nullptr : open_.back(); }
  // The response window that is open, if any: only it takes input.
  Window* modal_window() const;

  // SetPointer: the global pointer shape; gives the previous one.
  Pointer set_pointer(Pointer pointer);
  Pointer pointer() const { return pointer_; }

  // Runs a person's action (or a display's input); when it is over and no
  // event is running, the posted work runs, as after a message is handled.
  // Input that comes while a platform call waits is dropped.
  template <class Action>
  void as_input(Action&& action) {
    if (serving_wait_) return;
    {
      DepthGuard guard(depth_);
      action();
    }
    if (depth_ == 0) process_queue();
  }
  // Holds `key` (and Shift / Control from keyflags) down while `action` runs,
  // and afterwards lets go of what it put down itself. A key that the
  // display saw go up meanwhile (the action ran a modal box) stays up.
  template <class Action>
  void hold_keys(Key key, uint32_t keyflags, Action&& action) {
    std::vector<Key> put_down;
    const auto hold = [&](Key k) {
      if (keys.is_down(k)) return;
      keys.set_down(k, true);
      put_down.push_back(k);
    };
    hold(key);
    if (keyflags & key_flags::Shift) hold(Key::Shift);
    if (keyflags & key_flags::Control) hold(Key::Control);
    action();
    for (Key k : put_down) keys.set_down(k, false);
  }

  // ---- Kept up to date by the object model itself.
  ObjectId register_object(Object& object);
  void unregister_object(ObjectId id);
  Object* object(ObjectId id) const;
  uint32_t window_opened(Window& window);  // gives its handle
  void activate(Window& window);
  void window_closed(Window& window);
  void notify_changed(Object& object, Property property);

 private:
  struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth_;
  };
  struct Posted {
    ObjectId target = 0;  // an event posted to an object...
    uint32_t handle = 0;  // ...or a window message posted to a window
    std::string event;
    EventArgs args;
  };
  struct Timer {
    Clock::ms interval;
    Clock::ms due;
  };
  struct KeptInput {
    ObjectId target = 0;  // the window to close, or the control to click
    bool close = false;
    EventArgs args;
  };

  void push(Posted posted);
  std::optional<Posted> pop();
  std::size_t posted_count() const;
  // Runs at most `limit` posted items; gives how many ran.
  std::size_t run_posted(std::size_t limit);
  void drain_posted();
  bool fire_due_timers();
  void deliver(Posted& posted);
  void keep(KeptInput input);

  Backend* backend_ = nullptr;
  bool serving_wait_ = false;
  int depth_ = 0;
  Pointer pointer_ = Pointer::Arrow;

  mutable std::mutex queue_mutex_;
  std::deque<Posted> queue_;
  std::map<ObjectId, Timer> timers_;
  std::map<std::string, uint32_t> registered_messages_;

  ObjectId next_id_ = 1;
  std::unordered_map<ObjectId, Object*> objects_;
  std::vector<Window*> open_;
  std::map<uint32_t, Window*> handles_;
  uint32_t last_handle_ = 0;
  std::vector<std::unique_ptr<Window>> owned_windows_;
  std::vector<KeptInput> kept_;
};

Runtime& runtime();

// ---- The runtime's functions, for window scripts.

// A notice: the information icon and one OK button.
int16_t message_box(std::string_view title, std::string_view text);
int16_t message_box(std::string_view title, std::string_view text, Icon icon, Buttons buttons = Buttons::OK,
                    int16_t default_button = 1);
bool yield();
// The person asked a waiting call to stop, and what they asked for has not
// run yet: a script that works through many things (a batch) takes no
// further one.
bool stop_requested();
bool key_down(Key key);
Pointer set_pointer(Pointer pointer);
// Environment.ScreenWidth / ScreenHeight, in pixels.
int32_t screen_width();
int32_t screen_height();
int32_t pixels_to_units(int32_t pixels, Axis axis);
int32_t units_to_pixels(int32_t units, Axis axis);
uint32_t handle(const Window& window);
bool post_message(uint32_t handle, uint32_t number, uint32_t wparam, int32_t lparam);
uint32_t register_window_message(std::string_view name);
Message& message();

}  // namespace platform::runtime
