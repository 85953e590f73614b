#include "platform/runtime/control.h"

#include <algorithm>

#include "platform/runtime/colour.h"
#include "platform/runtime/container.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"
#include "platform/text/text.h"

namespace platform::runtime {

namespace {

// The runtime's defaults where a design line gives none: edit fields and
// lists sit on the window background with a sunken border, the rest on the
// button face without one.
int32_t default_back_colour(Kind kind) {
  switch (kind) {
    case Kind::SingleLineEdit:
    case Kind::DropDownList:
    case Kind::List:
      return Colour::WindowBackground;
    default:
      return Colour::ButtonFace;
  }
}

BorderStyle default_border(Kind kind) {
  switch (kind) {
    case Kind::SingleLineEdit:
    case Kind::DropDownList:
      return BorderStyle::Lowered;
    case Kind::List:
      return BorderStyle::Box;
    default:
      return BorderStyle::None;
  }
}

}  // namespace

Control::Control(Kind kind, const Design& design)
    : Placed(design.name, design.x, design.y, design.width, design.height),
      kind_(kind),
      text_(design.text),
      text_colour_(design.text_colour.value_or(Colour::WindowText)),
      back_colour_(design.back_colour.value_or(default_back_colour(kind))),
      border_(design.border.value_or(default_border(kind))),
      alignment_(design.alignment),
      font_(design.font),
      pointer_(design.pointer),
      visible_(design.visible),
      enabled_(design.enabled),
      tag_(design.tag),
      tab_order_(design.tab_order),
      bring_to_top_(design.bring_to_top) {}

Window* Control::window() const {
  for (Object* p = parent_; p != nullptr;) {
    if (auto* w = dynamic_cast<Window*>(p)) return w;
    auto* holder = dynamic_cast<Control*>(p);
    if (holder == nullptr) return nullptr;
    p = holder->parent_;
  }
  return nullptr;
}

void Control::resize(int16_t width, int16_t height) {
  width_ = width;
  height_ = height;
  changed(Property::Size);
}

int16_t Control::window_x() const {
  const auto* holder = dynamic_cast<const Control*>(parent_);
  return static_cast<int16_t>(holder ? holder->window_x() + x_ : x_);
}
int16_t Control::window_y() const {
  const auto* holder = dynamic_cast<const Control*>(parent_);
  return static_cast<int16_t>(holder ? holder->window_y() + y_ : y_);
}

void Control::set_text(std::string text) {
  text_ = std::move(text);
  changed(Property::Text);
}
void Control::set_text_colour(int32_t colour) {
  text_colour_ = colour;
  changed(Property::TextColour);
}
void Control::set_back_colour(int32_t colour) {
  back_colour_ = colour;
  changed(Property::BackColour);
}
void Control::set_pointer(Pointer pointer) {
  pointer_ = pointer;
  changed(Property::Pointer);
}
void Control::set_visible(bool visible) {
  visible_ = visible;
  changed(Property::Visible);
}
void Control::set_enabled(bool enabled) {
  enabled_ = enabled;
  changed(Property::Enabled);
}

bool Control::shown() const {
  const auto* holder = dynamic_cast<const Control*>(parent_);
  return visible_ && (holder == nullptr || holder->shown());
}
bool Control::usable() const {
  const auto* holder = dynamic_cast<const Control*>(parent_);
  return enabled_ && (holder == nullptr || holder->usable());
}

void Control::set_bring_to_top(bool on_top) {
  bring_to_top_ = on_top;
  if (on_top && container_ != nullptr) z_order_ = container_->next_top();
  changed(Property::ZOrder);
}

bool Control::takes_focus() const {
  switch (kind_) {
    case Kind::CommandButton:
    case Kind::CheckBox:
    case Kind::SingleLineEdit:
    case Kind::DropDownList:
    case Kind::List:
      return true;
    default:
      return false;
  }
}

int32_t Control::set_focus() {
  Window* w = window();
  if (w == nullptr || !takes_focus() || !shown() || !usable()) return -1;
  w->move_focus_to(this);
  return 1;
}

bool Control::has_focus() const {
  const Window* w = window();
  return w != nullptr && w->focused() == this;
}

int16_t Control::pointer_x() const {
  const Window* w = window();
  return static_cast<int16_t>(w ? w->pointer_x() - window_x() : 0);
}
int16_t Control::pointer_y() const {
  const Window* w = window();
  return static_cast<int16_t>(w ? w->pointer_y() - window_y() : 0);
}

bool Control::accepts_input() const {
  const Window* w = window();
  return w != nullptr && w->accepts_input() && shown() && usable();
}

void Control::point_at(int32_t xpos, int32_t ypos) {
  if (Window* w = window()) {
    w->set_pointer_position(static_cast<int16_t>(window_x() + xpos),
                            static_cast<int16_t>(window_y() + ypos));
  }
}

bool Control::click(const EventArgs& args) {
  if (!accepts_input()) return false;
  if (runtime().serving_wait()) {
    if (!stops_waits_) return false;
    runtime().keep_click(*this, args);
    return true;
  }
  runtime().as_input([&] {
    point_at(args.xpos, args.ypos);
    if (takes_focus()) set_focus();
    before_clicked();
    trigger("clicked", args);
  });
  return true;
}

bool Control::double_click(const EventArgs& args) {
  if (!accepts_input()) return false;
  runtime().as_input([&] {
    click(args);
    trigger("doubleclicked", args);
  });
  return true;
}

bool Control::right_click(const EventArgs& args) {
  if (!accepts_input()) return false;
  runtime().as_input([&] {
    point_at(args.xpos, args.ypos);
    trigger("rbuttondown", args);
  });
  return true;
}

bool Control::press_key(Key key, uint32_t keyflags) {
  if (!accepts_input()) return false;
  runtime().as_input([&] {
    runtime().hold_keys(key, keyflags, [&] { trigger("key", EventArgs::keypress(key, keyflags)); });
  });
  return true;
}

bool Control::mouse_event(std::string_view event, uint32_t flags, int16_t xpos, int16_t ypos) {
  if (!accepts_input()) return false;
  runtime().as_input([&] {
    point_at(xpos, ypos);
    trigger(event, EventArgs::mouse(flags, xpos, ypos));
  });
  return true;
}

bool Control::mouse_down(uint32_t flags, int16_t xpos, int16_t ypos) {
  return mouse_event("mousedown", flags, xpos, ypos);
}
bool Control::mouse_move(uint32_t flags, int16_t xpos, int16_t ypos) {
  return mouse_event("mousemove", flags, xpos, ypos);
}
bool Control::mouse_up(uint32_t flags, int16_t xpos, int16_t ypos) {
  return mouse_event("mouseup", flags, xpos, ypos);
}

CheckBox::CheckBox(const Design& design) : Control(kKind, design), checked_(design.checked) {}

void CheckBox::set_checked(bool checked) {
  checked_ = checked;
  changed(Property::Checked);
}

Picture::Picture(const Design& design) : Control(kKind, design), picture_name_(design.picture) {}

void Picture::set_picture_name(std::string name) {
  picture_name_ = std::move(name);
  changed(Property::Picture);
}

// ---- Container

Container::~Container() {
  // In declaration order, as the runtime destroys them.
  for (auto& control : owned_) control.reset();
}

void Container::adopt(std::unique_ptr<Control> control) {
  control->parent_ = &owner_;
  control->container_ = this;
  if (control->bring_to_top_) control->z_order_ = next_top();
  controls_.push_back(control.get());
  owned_.push_back(std::move(control));
}

Control* Container::find(std::string_view name) const {
  const std::string wanted = text::lower(name);
  for (Control* c : controls_) {
    if (text::lower(c->name()) == wanted) return c;
  }
  return nullptr;
}

std::vector<Control*> Container::front_to_back() const {
  std::vector<Control*> order = controls_;
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->z_order() > b->z_order(); });
  return order;
}

}  // namespace platform::runtime
