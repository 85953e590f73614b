// A control on a window: one class with a kind and the properties that the
// design tables and scripts read and write. Small subclasses exist only
// where behaviour differs (check box, edit, drop-down list, picture, user
// object); the list control of platform/datawindow derives from Control too.
//
// The runtime holds the truth: a property is what was last set here. Every
// setter tells the display backend, which redraws the control's peer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/design.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/object.h"
#include "platform/runtime/placed.h"

namespace platform::runtime {

class Container;
class Window;

class Control : public Placed {
 public:
  Kind kind() const { return kind_; }
  // The window or user object that holds the control, and the window it is
  // on; nullptr until it is added to one.
  Object* parent() const { return parent_; }
  Window* window() const;

  // Position and size (Placed): layout units relative to the parent.
  void resize(int16_t width, int16_t height);
  // The position in the window's layout units (through any user objects).
  int16_t window_x() const;
  int16_t window_y() const;

  const std::string& text() const { return text_; }
  virtual void set_text(std::string text);

  int32_t text_colour() const { return text_colour_; }
  int32_t back_colour() const { return back_colour_; }
  void set_text_colour(int32_t colour);
  void set_back_colour(int32_t colour);
  BorderStyle border() const { return border_; }
  Alignment alignment() const { return alignment_; }
  const Font& font() const { return font_; }
  Pointer pointer() const { return pointer_; }
  void set_pointer(Pointer pointer);

  bool visible() const { return visible_; }
  bool enabled() const { return enabled_; }
  void set_visible(bool visible);
  void set_enabled(bool enabled);
  // Visible (enabled) itself and every user object around it.
  bool shown() const;
  bool usable() const;

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  int16_t tab_order() const { return tab_order_; }

  // Z-order: a control brought to top is drawn above the controls it
  // overlaps. Higher z_order() is drawn above; see Container::front_to_back.
  bool bring_to_top() const { return bring_to_top_; }
  void set_bring_to_top(bool on_top);
  int32_t z_order() const { return z_order_; }

  // A control whose click ends what the window is doing (退出, 断开): a
  // click on it while a platform call waits is kept, not dropped. The call
  // is asked to stop, and the click runs once no script runs any more
  // (Runtime::keep_click).
  bool stops_waits() const { return stops_waits_; }
  void set_stops_waits(bool stops) { stops_waits_ = stops; }

  // SetFocus: 1 when the control has the focus afterwards, -1 when it cannot
  // take it (hidden, disabled, or a kind that never takes the focus). The
  // control that loses the focus gets losefocus, then this one getfocus.
  int32_t set_focus();
  bool has_focus() const;
  virtual bool takes_focus() const;

  // PointerX / PointerY: the pointer's position relative to the control's
  // top-left corner, in layout units.
  int16_t pointer_x() const;
  int16_t pointer_y() const;

  // ---- What a person does. Tests and the display backend call these; they
  // do what the person's action does (focus, ticking, the pointer position)
  // and raise the events, then the posted events run once the action is
  // over. They do nothing and return false when the control cannot take
  // input: hidden, disabled, its window not open, or another window modal.
  bool accepts_input() const;
  // clicked; the control takes the focus first when its kind takes it.
  // While a platform call waits only a control that stops waits takes it.
  virtual bool click(const EventArgs& args = {});
  // A double click: clicked, then doubleclicked, as the platform reports it.
  virtual bool double_click(const EventArgs& args = {});
  // rbuttondown
  virtual bool right_click(const EventArgs& args = {});
  // key, with the key (and Shift / Control from keyflags) held down meanwhile.
  virtual bool press_key(Key key, uint32_t keyflags = 0);
  // mousedown, mousemove, mouseup with the mouse-key flags; xpos and ypos are
  // relative to the control and also move the window's pointer position.
  bool mouse_down(uint32_t flags, int16_t xpos, int16_t ypos);
  bool mouse_move(uint32_t flags, int16_t xpos, int16_t ypos);
  bool mouse_up(uint32_t flags, int16_t xpos, int16_t ypos);

 protected:
  Control(Kind kind, const Design& design);

  // Runs when a person clicks, before clicked is raised (a check box ticks).
  virtual void before_clicked() {}
  // Moves the window's pointer to (xpos, ypos) of this control.
  void point_at(int32_t xpos, int32_t ypos);

 private:
  friend class Container;
  bool mouse_event(std::string_view event, uint32_t flags, int16_t xpos, int16_t ypos);

  Kind kind_;
  Object* parent_ = nullptr;
  Container* container_ = nullptr;
  std::string text_;
  int32_t text_colour_;
  int32_t back_colour_;
  BorderStyle border_;
  Alignment alignment_;
  Font font_;
  Pointer pointer_;
  bool visible_;
  bool enabled_;
  std::string tag_;
  int16_t tab_order_;
  bool bring_to_top_;
  int32_t z_order_ = 0;
  bool stops_waits_ = false;
};

class CommandButton : public Control {
 public:
  static constexpr Kind kKind = Kind::CommandButton;
  explicit CommandButton(const Design& design) : Control(kKind, design) {}
};

class StaticText : public Control {
 public:
  static constexpr Kind kKind = Kind::StaticText;
  explicit StaticText(const Design& design) : Control(kKind, design) {}
};

class GroupBox : public Control {
 public:
  static constexpr Kind kKind = Kind::GroupBox;
  explicit GroupBox(const Design& design) : Control(kKind, design) {}
};

// A person's click ticks or unticks the box before clicked runs; a script
// that triggers clicked leaves the tick as it is.
class CheckBox : public Control {
 public:
  static constexpr Kind kKind = Kind::CheckBox;
  explicit CheckBox(const Design& design);
  bool checked() const { return checked_; }
  void set_checked(bool checked);

 protected:
  void before_clicked() override { set_checked(!checked_); }

 private:
  bool checked_;
};

// The file is named as the design names it; the display finds it.
class Picture : public Control {
 public:
  static constexpr Kind kKind = Kind::Picture;
  explicit Picture(const Design& design);
  const std::string& picture_name() const { return picture_name_; }
  void set_picture_name(std::string name);

 private:
  std::string picture_name_;
};

}  // namespace platform::runtime
