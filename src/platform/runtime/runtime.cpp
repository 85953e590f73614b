#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/backend.h"
#include "platform/runtime/event_sources.h"
#include "platform/text/text.h"
#include "platform/wait/wait_hook.h"

namespace platform::runtime {

namespace {

// A self-posting event must not hang the idle loop: it runs this often per
// pass, then waits for the next one.
constexpr int kMaxDrainRounds = 1000;

constexpr uint32_t kFirstRegisteredMessage = 0xC000;
constexpr uint32_t kLastRegisteredMessage = 0xFFFF;

// Handles fit a 16-bit signed integer, so scripts that narrow a handle to
// an integer keep it whole.
constexpr uint32_t kFirstHandle = 0x0100;
constexpr uint32_t kLastHandle = 0x7FFE;

void serve_display_while_waiting() { runtime().serve_wait(); }

Window* window_of(Object& object) {
  if (auto* w = dynamic_cast<Window*>(&object)) return w;
  if (auto* c = dynamic_cast<Control*>(&object)) return c->window();
  return nullptr;
}

}  // namespace

Runtime& runtime() {
  // Never destroyed, so objects that outlive main's statics can still unregister.
  static Runtime* const instance = new Runtime;
  return *instance;
}

void Runtime::reset() {
  owned_windows_.clear();
  {
    std::lock_guard lock(queue_mutex_);
    queue_.clear();
  }
  timers_.clear();
  registered_messages_.clear();
  boxes.clear();
  popups.clear();
  screen = Screen{};
  keys.release_all();
  clock.use_system();
  message = Message{};
  pointer_ = Pointer::Arrow;
  kept_.clear();
  wait::clear_stop();
  attach_backend(nullptr);
}

void Runtime::attach_backend(Backend* backend) {
  backend_ = backend;
  // A backend that draws nothing (a test's recorder) leaves the waits as
  // they are headless.
  wait::install_hook(backend != nullptr && backend->serves_waits() ? &serve_display_while_waiting : nullptr);
}

void Runtime::serve_wait() {
  if (backend_ == nullptr || serving_wait_) return;
  serving_wait_ = true;
  backend_->serve_wait();
  serving_wait_ = false;
}

// ---- Stopping inputs

void Runtime::keep(KeptInput input) {
  wait::request_stop();
  for (const KeptInput& kept : kept_) {
    if (kept.target == input.target && kept.close == input.close) return;  // asked for once
  }
  kept_.push_back(std::move(input));
  // The display looks again once the call is over.
  if (backend_ != nullptr) backend_->wake();
}

void Runtime::keep_close(Window& window) { keep({window.id(), true, {}}); }

void Runtime::keep_click(Control& control, const EventArgs& args) { keep({control.id(), false, args}); }

bool Runtime::stop_requested() const { return wait::stop_requested(); }

void Runtime::run_kept_inputs() {
  if (serving_wait_ || depth_ != 0 || kept_.empty()) return;
  wait::clear_stop();
  const std::vector<KeptInput> kept = std::exchange(kept_, {});
  for (const KeptInput& input : kept) {
    // The window may have closed meanwhile, or the click's may have.
    Object* target = object(input.target);
    if (input.close) {
      auto* window = dynamic_cast<Window*>(target);
      if (window != nullptr && window->is_open()) close(*window);
    } else if (auto* control = dynamic_cast<Control*>(target)) {
      control->click(input.args);
    }
  }
}

// ---- Queue

void Runtime::push(Posted posted) {
  {
    std::lock_guard lock(queue_mutex_);
    queue_.push_back(std::move(posted));
  }
  if (backend_ != nullptr) backend_->wake();
}

std::optional<Runtime::Posted> Runtime::pop() {
  std::lock_guard lock(queue_mutex_);
  if (queue_.empty()) return std::nullopt;
  Posted posted = std::move(queue_.front());
  queue_.pop_front();
  return posted;
}

std::size_t Runtime::posted_count() const {
  std::lock_guard lock(queue_mutex_);
  return queue_.size();
}

bool Runtime::has_posted() const { return posted_count() != 0; }

void Runtime::post_event(Object& target, std::string_view event, const EventArgs& args) {
  push({target.id(), 0, std::string(event), args});
}

bool Runtime::post_message(uint32_t handle, uint32_t number, uint32_t wparam, int32_t lparam) {
  if (handle == 0) return false;
  push({0, handle, "other", EventArgs::window_message(number, wparam, lparam)});
  return true;
}

void Runtime::deliver(Posted& posted) {
  if (posted.handle != 0) {
    Window* window = window_by_handle(posted.handle);
    if (window == nullptr) return;
    message.number = posted.args.message;
    message.word_parm = posted.args.wparam;
    message.long_parm = posted.args.lparam;
    window->trigger("other", posted.args);
    return;
  }
  Object* target = object(posted.target);
  if (target == nullptr) return;
  // The objects of a closed window take no more events.
  if (const Window* w = window_of(*target); w != nullptr && w->is_closed()) return;
  target->trigger(posted.event, posted.args);
}

std::size_t Runtime::run_posted(std::size_t limit) {
  std::size_t ran = 0;
  while (ran < limit) {
    std::optional<Posted> posted = pop();
    if (!posted) break;
    deliver(*posted);
    ++ran;
  }
  return ran;
}

void Runtime::drain_posted() {
  for (int round = 0; round < kMaxDrainRounds; ++round) {
    if (run_posted(posted_count()) == 0) return;
  }
}

bool Runtime::yield() {
  if (serving_wait_) return false;
  if (backend_ != nullptr) backend_->process_input();
  DepthGuard guard(depth_);
  event_sources().poll_all();
  bool ran = run_posted(posted_count()) != 0;
  ran = fire_due_timers() || ran;
  return ran;
}

void Runtime::process_queue() {
  if (serving_wait_) return;
  DepthGuard guard(depth_);
  event_sources().poll_all();
  drain_posted();
  if (fire_due_timers()) drain_posted();
}

// ---- Timers

int32_t Runtime::set_timer(Window& window, double seconds) {
  if (seconds < 0 || std::isnan(seconds)) return -1;
  if (seconds == 0) {
    timers_.erase(window.id());
    return 1;
  }
  const Clock::ms interval{std::max<int64_t>(1, std::llround(seconds * 1000))};
  timers_[window.id()] = {interval, clock.now() + interval};
  if (backend_ != nullptr) backend_->wake();
  return 1;
}

std::optional<Clock::ms> Runtime::next_timer_due() const {
  std::optional<Clock::ms> next;
  for (const auto& [id, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

bool Runtime::fire_due_timers() {
  const Clock::ms now = clock.now();
  std::vector<std::pair<Clock::ms, ObjectId>> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= now) due.emplace_back(timer.due, id);
  }
  std::sort(due.begin(), due.end());
  bool fired = false;
  for (const auto& [when, id] : due) {
    auto timer = timers_.find(id);
    // A timer script may stop or restart another window's timer.
    if (timer == timers_.end() || timer->second.due > now) continue;
    // One tick however late, then a full interval: ticks do not pile up.
    timer->second.due = now + timer->second.interval;
    auto* window = dynamic_cast<Window*>(object(id));
    if (window == nullptr || !window->is_open()) continue;
    window->trigger("timer");
    fired = true;
  }
  return fired;
}

// ---- Registered messages

uint32_t Runtime::register_window_message(std::string_view name) {
  if (name.empty()) return 0;
  const std::string key = text::lower(name);
  if (auto found = registered_messages_.find(key); found != registered_messages_.end()) return found->second;
  const auto number = kFirstRegisteredMessage + static_cast<uint32_t>(registered_messages_.size());
  if (number > kLastRegisteredMessage) return 0;
  registered_messages_.emplace(key, number);
  return number;
}

// ---- Objects and windows

ObjectId Runtime::register_object(Object& object) {
  const ObjectId id = next_id_++;
  objects_[id] = &object;
  return id;
}

void Runtime::unregister_object(ObjectId id) {
  objects_.erase(id);
  timers_.erase(id);
}

Object* Runtime::object(ObjectId id) const {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second;
}

uint32_t Runtime::window_opened(Window& window) {
  uint32_t handle = last_handle_;
  do {
    handle = (handle < kFirstHandle || handle >= kLastHandle) ? kFirstHandle : handle + 2;
  } while (handles_.count(handle) != 0);
  last_handle_ = handle;
  handles_[handle] = &window;
  open_.push_back(&window);
  return handle;
}

void Runtime::activate(Window& window) {
  const auto found = std::find(open_.begin(), open_.end(), &window);
  if (found == open_.end()) return;
  open_.erase(found);
  open_.push_back(&window);
}

void Runtime::window_closed(Window& window) {
  handles_.erase(window.handle());
  open_.erase(std::remove(open_.begin(), open_.end(), &window), open_.end());
  timers_.erase(window.id());
}

Window* Runtime::window_by_handle(uint32_t handle) const {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : found->second;
}

Window* Runtime::find_window(std::string_view name) const {
  const std::string wanted = text::lower(name);
  for (auto w = open_.rbegin(); w != open_.rend(); ++w) {
    if (text::lower((*w)->name()) == wanted) return *w;
  }
  return nullptr;
}

Window* Runtime::modal_window() const {
  for (auto w = open_.rbegin(); w != open_.rend(); ++w) {
    if ((*w)->type() == WindowType::Response) return *w;
  }
  return nullptr;
}

void Runtime::notify_changed(Object& object, Property property) {
  if (backend_ != nullptr) backend_->property_changed(object, property);
}

Pointer Runtime::set_pointer(Pointer pointer) {
  const Pointer previous = pointer_;
  pointer_ = pointer;
  if (backend_ != nullptr) backend_->pointer_changed(pointer);
  return previous;
}

// ---- The runtime's functions

int16_t message_box(std::string_view title, std::string_view text) {
  return message_box(title, text, Icon::Information, Buttons::OK, 1);
}

namespace {

// The answer of a box that is not shown: a question declined, a notice
// taken as read.
int16_t declined(Buttons buttons) {
  for (Answer answer : {Answer::Cancel, Answer::No, Answer::Abort}) {
    if (const int16_t number = button_number(buttons, answer); number != 0) return number;
  }
  return 1;
}

}  // namespace

int16_t message_box(std::string_view title, std::string_view text, Icon icon, Buttons buttons,
                    int16_t default_button) {
  // The person asked a waiting call to stop: nothing more is asked or told
  // until what they asked for has run.
  if (runtime().stop_requested()) return declined(buttons);
  return runtime().boxes.show({std::string(title), std::string(text), icon, buttons, default_button});
}

bool yield() { return runtime().yield(); }
bool stop_requested() { return runtime().stop_requested(); }
bool key_down(Key key) { return runtime().keys.is_down(key); }
Pointer set_pointer(Pointer pointer) { return runtime().set_pointer(pointer); }
int32_t screen_width() { return runtime().screen.width(); }
int32_t screen_height() { return runtime().screen.height(); }
int32_t pixels_to_units(int32_t pixels, Axis axis) { return runtime().screen.pixels_to_units(pixels, axis); }
int32_t units_to_pixels(int32_t units, Axis axis) { return runtime().screen.units_to_pixels(units, axis); }
uint32_t handle(const Window& window) { return window.handle(); }
bool post_message(uint32_t handle, uint32_t number, uint32_t wparam, int32_t lparam) {
  return runtime().post_message(handle, number, wparam, lparam);
}
uint32_t register_window_message(std::string_view name) { return runtime().register_window_message(name); }
Message& message() { return runtime().message; }

}  // namespace platform::runtime
