// A window: its design properties, its controls in declaration order, and
// its life: open (with a parameter), the timer, the focus, close.
//
// Opening raises, in this order, constructor on every control, open, and
// resize (as the runtime does when the window is first shown); the
// parameter is in message().string_parm while open runs. Closing raises
// closequery (a result of 1 keeps the window open), close, then destroy on
// the window and on each control. A closed window stays closed: open a new
// instance to show the window again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/colour.h"
#include "platform/runtime/container.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/object.h"
#include "platform/runtime/placed.h"

namespace platform::runtime {

// Response: modal while it is open; no other window takes input meanwhile.
enum class WindowType { Main, Child, Popup, Response };

struct WindowDesign {
  std::string name{};  // the window class, e.g. "w_updown"
  std::string title{};
  WindowType type = WindowType::Main;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  bool title_bar = true;
  bool control_menu = true;
  bool min_box = true;
  bool max_box = true;
  bool resizable = true;
  int32_t back_colour = Colour::ButtonFace;
  std::string icon = "AppIcon!";
  bool client_edge = false;
  bool top_most = false;
  bool visible = true;
};

class Window : public Placed, public Container {
 public:
  explicit Window(const WindowDesign& design);
  ~Window() override;

  // ---- Properties (position and size in layout units: Placed).
  const std::string& title() const { return title_; }
  void set_title(std::string title);
  int32_t back_colour() const { return back_colour_; }
  void set_back_colour(int32_t colour);
  bool visible() const { return visible_; }
  void set_visible(bool visible);
  bool top_most() const { return top_most_; }
  void set_top_most(bool top_most);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }

  WindowType type() const { return design_.type; }
  bool title_bar() const { return design_.title_bar; }
  bool control_menu() const { return design_.control_menu; }
  bool min_box() const { return design_.min_box; }
  bool max_box() const { return design_.max_box; }
  bool resizable() const { return design_.resizable; }
  bool client_edge() const { return design_.client_edge; }
  const std::string& icon() const { return design_.icon; }

  // ---- Life: open, close and timer are the free functions below, as the
  // runtime's own are, so a window's scripts can be named open(), close()
  // and timer().
  bool is_open() const { return state_ == State::Open; }
  bool is_closed() const { return state_ == State::Closed; }
  // The window's handle: opaque, non-zero (and below 0x8000) while open, 0
  // otherwise. Window messages are posted to it.
  uint32_t handle() const { return handle_; }

  // A script of the window or of one of its controls is running.
  bool scripts_running() const;

  // The control with the input focus, nullptr for none.
  Control* focused() const { return focused_; }

  // PointerX / PointerY: the pointer in the window's layout units. The
  // display (or a test) sets it; the person's mouse actions move it.
  int16_t pointer_x() const { return pointer_x_; }
  int16_t pointer_y() const { return pointer_y_; }
  void set_pointer_position(int16_t x, int16_t y);

  // ---- What a person (or the display) does; see Control.
  bool accepts_input() const;
  // key on the window, with the key held down meanwhile.
  bool press_key(Key key, uint32_t keyflags = 0);
  // The window was resized on the screen: the new size, then resize.
  bool resize_to(int16_t width, int16_t height);

 private:
  friend class Control;
  friend bool open(Window&, std::string_view);
  friend int32_t close(Window&);
  enum class State { Created, Open, Closed };

  bool run_open(std::string_view parameter);
  int32_t run_close();

  // Focus moves: losefocus on the old control, then getfocus on the new one.
  void move_focus_to(Control* control);
  EventArgs size_args() const;

  WindowDesign design_;
  State state_ = State::Created;
  uint32_t handle_ = 0;
  std::string title_;
  int32_t back_colour_;
  bool visible_;
  bool top_most_;
  std::string tag_;
  Control* focused_ = nullptr;
  int16_t pointer_x_ = 0;
  int16_t pointer_y_ = 0;
};

// Open(window, parameter): gives false for a window that was closed.
// Opening an open window only makes it the active one. A response window,
// with a display attached, returns only once it has been closed (the
// display runs its loop).
bool open(Window& window, std::string_view parameter = {});
// Close(window): 1 when the window closed, -1 when it was not open or its
// closequery kept it open.
int32_t close(Window& window);
// Timer(seconds, window): timer every `seconds` while the window is open;
// 0 stops it. Gives 1, or -1 for a negative interval.
int32_t timer(double seconds, Window& window);

}  // namespace platform::runtime
