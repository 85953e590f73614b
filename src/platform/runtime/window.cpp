#include "platform/runtime/window.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace platform::runtime {

namespace {

void raise_on_each(const std::vector<Control*>& controls, std::string_view event) {
  for (Control* c : controls) {
    c->trigger(event);
    if (auto* holder = dynamic_cast<UserObject*>(c)) raise_on_each(holder->controls(), event);
  }
}

}  // namespace

Window::Window(const WindowDesign& design)
    : Placed(design.name, design.x, design.y, design.width, design.height),
      Container(static_cast<Object&>(*this)),
      design_(design),
      title_(design.title),
      back_colour_(design.back_colour),
      visible_(design.visible),
      top_most_(design.top_most) {}

Window::~Window() {
  // Gone without closing (the owner dropped it): forget it quietly.
  if (state_ == State::Open) {
    runtime().window_closed(*this);
    if (Backend* b = runtime().backend()) b->window_closed(*this);
  }
}

void Window::set_title(std::string title) {
  title_ = std::move(title);
  changed(Property::Title);
}
void Window::set_back_colour(int32_t colour) {
  back_colour_ = colour;
  changed(Property::BackColour);
}
void Window::set_visible(bool visible) {
  visible_ = visible;
  changed(Property::Visible);
}
void Window::set_top_most(bool top_most) {
  top_most_ = top_most;
  changed(Property::TopMost);
}

EventArgs Window::size_args() const {
  EventArgs args;
  args.width = width_;
  args.height = height_;
  return args;
}

bool Window::run_open(std::string_view parameter) {
  Runtime& rt = runtime();
  if (state_ == State::Closed) return false;
  if (state_ == State::Open) {
    rt.activate(*this);
    return true;
  }
  rt.message.string_parm = std::string(parameter);
  state_ = State::Open;
  handle_ = rt.window_opened(*this);
  rt.as_input([&] {
    raise_on_each(controls(), "constructor");
    trigger("open");
    if (is_open()) trigger("resize", size_args());
    if (Backend* b = rt.backend(); b != nullptr && is_open()) b->window_opened(*this);
  });
  if (design_.type == WindowType::Response && is_open()) {
    if (Backend* b = rt.backend()) b->run_modal(*this);
  }
  return true;
}

int32_t Window::run_close() {
  if (state_ != State::Open) return -1;
  Runtime& rt = runtime();
  int32_t result = -1;
  rt.as_input([&] {
    if (trigger("closequery") == 1) return;
    trigger("close");
    state_ = State::Closed;
    focused_ = nullptr;
    rt.window_closed(*this);
    handle_ = 0;
    if (Backend* b = rt.backend()) b->window_closed(*this);
    trigger("destroy");
    raise_on_each(controls(), "destroy");
    result = 1;
  });
  return result;
}


void Window::set_pointer_position(int16_t x, int16_t y) {
  pointer_x_ = x;
  pointer_y_ = y;
}

void Window::move_focus_to(Control* control) {
  if (focused_ == control) {
    // No events, but the display puts the caret back where the runtime has
    // it (it may have moved off while the control was disabled or hidden).
    if (control != nullptr) changed(Property::Focus);
    return;
  }
  Control* old = focused_;
  focused_ = control;
  if (old != nullptr) {
    old->trigger("losefocus");
    changed(Property::Focus);
  }
  // A losefocus script may have moved the focus on; then that move stands.
  if (focused_ == control && control != nullptr) {
    control->trigger("getfocus");
    changed(Property::Focus);
  }
}

namespace {

bool any_running(const Container& container) {
  for (const Control* control : container.controls()) {
    if (control->running()) return true;
    if (const auto* holder = dynamic_cast<const Container*>(control); holder != nullptr && any_running(*holder))
      return true;
  }
  return false;
}

}  // namespace

bool Window::scripts_running() const { return running() || any_running(*this); }

bool Window::accepts_input() const {
  if (state_ != State::Open || !visible_) return false;
  const Window* modal = runtime().modal_window();
  return modal == nullptr || modal == this;
}

bool Window::press_key(Key key, uint32_t keyflags) {
  if (!accepts_input()) return false;
  runtime().as_input([&] {
    runtime().hold_keys(key, keyflags, [&] { trigger("key", EventArgs::keypress(key, keyflags)); });
  });
  return true;
}

bool Window::resize_to(int16_t width, int16_t height) {
  if (state_ != State::Open) return false;
  runtime().as_input([&] {
    width_ = width;
    height_ = height;
    changed(Property::Size);
    trigger("resize", size_args());
  });
  return true;
}

bool open(Window& window, std::string_view parameter) { return window.run_open(parameter); }
int32_t close(Window& window) { return window.run_close(); }
int32_t timer(double seconds, Window& window) { return runtime().set_timer(window, seconds); }

}  // namespace platform::runtime
