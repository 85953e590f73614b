#include "platform/qt/display.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

#include "platform/qt/control_peer.h"
#include "platform/qt/input.h"
#include "platform/qt/message_box_dialog.h"
#include "platform/qt/pointer_shapes.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/units.h"
#include "platform/qt/window_peer.h"
#include "platform/runtime/event_sources.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

Display::Display() : input_(std::make_unique<InputRouter>(*this)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
  close_retry_.setSingleShot(true);
  close_retry_.setInterval(kCloseRetryMs);
  QObject::connect(&close_retry_, &QTimer::timeout, this, [this] { pump(); });
  qApp->installEventFilter(input_.get());
}

Display::~Display() {
  qApp->removeEventFilter(input_.get());
  for (auto& [id, peer] : windows_) {
    peer->detach();
    delete peer;
  }
  if (rt::runtime().backend() == this) rt::runtime().attach_backend(nullptr);
}

// ---- Windows

void Display::window_opened(rt::Window& window) {
  if (const auto shown = windows_.find(window.id()); shown != windows_.end()) {
    // Shown while its open script waited (show_windows_still_opening):
    // the open is over now, so it takes the focus its script left.
    shown->second->show_window();
    return;
  }
  // A response window stays above the window that opened it.
  rt::Window* opener = nullptr;
  for (rt::Window* w : rt::runtime().open_windows()) {
    if (w != &window && windows_.count(w->id()) != 0) opener = w;
  }
  auto* peer = new WindowPeer(window, *this);
  windows_[window.id()] = peer;
  if (opener != nullptr && window.type() == rt::WindowType::Response) {
    peer->winId();
    WindowPeer* below = windows_[opener->id()];
    below->winId();
    peer->windowHandle()->setTransientParent(below->windowHandle());
  }
  peer->show_window();
}

void Display::window_closed(rt::Window& window) {
  const auto found = windows_.find(window.id());
  if (found == windows_.end()) return;
  WindowPeer* peer = found->second;
  windows_.erase(found);
  for (ControlPeer* control : peer->peers()) {
    if (control->control() != nullptr) controls_.erase(control->control()->id());
    widgets_.erase(&control->widget());
    widgets_.erase(&control->focus_widget());
  }
  peer->detach();
  peer->hide();
  // The close may come from one of its own widgets' handlers.
  peer->deleteLater();
  if (rt::runtime().open_windows().empty() && on_last_closed_) on_last_closed_();
}

void Display::property_changed(rt::Object& object, rt::Property property) {
  if (auto* window = dynamic_cast<rt::Window*>(&object)) {
    if (WindowPeer* peer = window_peer(*window)) peer->property_changed(property);
    return;
  }
  auto* control = dynamic_cast<rt::Control*>(&object);
  if (control == nullptr) return;  // menu items are read when they pop up
  ControlPeer* peer = control_peer(*control);
  if (peer == nullptr) return;
  peer->property_changed(property);
  if (property != rt::Property::ZOrder && property != rt::Property::TabOrder) return;
  rt::Window* window = control->window();
  WindowPeer* holder = window != nullptr ? window_peer(*window) : nullptr;
  if (holder == nullptr) return;
  if (property == rt::Property::TabOrder) {
    holder->chain_tab_order();
  } else if (const auto* container = dynamic_cast<const rt::Container*>(control->parent())) {
    holder->restack(*container);
  }
}

void Display::pointer_changed(rt::Pointer pointer) {
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  // The shape holds until the pointer moves again (see InputRouter).
  if (pointer != rt::Pointer::Arrow) QApplication::setOverrideCursor(QCursor(to_cursor_shape(pointer)));
}

// ---- Modal parts

int16_t Display::message_box(const rt::MessageBoxRequest& box) {
  QWidget* parent = nullptr;
  if (rt::Window* active = rt::runtime().active_window()) parent = window_peer(*active);
  return run_message_box(box, parent);
}

rt::MenuItem* Display::popup_menu(rt::MenuItem& menu, rt::Window* window, int16_t x, int16_t y) {
  QPoint at = QCursor::pos();
  if (WindowPeer* peer = window != nullptr ? window_peer(*window) : nullptr) {
    at = peer->client().mapToGlobal(QPoint(to_pixels_x(x), to_pixels_y(y)));
    // Units are coarser than pixels across: at the pointer's own units,
    // open where the pointer really is.
    const QPoint seen = peer->client().mapFromGlobal(pointer_global_);
    if (pointer_window_ == window->id() && to_units_x(seen.x()) == x && to_units_y(seen.y()) == y) at = pointer_global_;
  }
  return run_popup_menu(menu, at);
}

void Display::run_modal(rt::Window& window) {
  if (WindowPeer* peer = window_peer(window)) peer->run_modal();
}

// ---- The runtime's work from the Qt loop

void Display::process_input() {
  // A listing yields after every row: hand Qt a round of input and paints
  // only every few milliseconds, so the rows cost the same as headless and
  // the window still follows the person and repaints as the rows come.
  if (since_yield_round_.isValid() && since_yield_round_.elapsed() < kYieldRoundMs) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  since_yield_round_.restart();
}

void Display::serve_wait() {
  // The runtime guarantees no nesting; Qt delivers what it has waiting:
  // expose and paint events, the window manager's messages (its liveness
  // ping among them) and Qt's own timers. The person's input is dropped by
  // the input router (except what asks the call to stop: see
  // InputRouter), and whatever would reach the runtime (the pump, a close,
  // a move or resize) is kept for later. A window shown here is shown as
  // part of the wait: its first resize and focus stay with the display.
  serving_wait_ = true;
  show_windows_still_opening();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  serving_wait_ = false;
  if (pump_after_wait_) {
    // Asked for again each round: the request runs once the Qt loop turns
    // outside a wait, that is when the call is over.
    pump_after_wait_ = false;
    wake();
  }
}

// A window whose open script waits on a call (the upload and download
// windows connect from it) has no peer yet: it would stay off the screen,
// out of the person's reach, for the whole wait. It is shown as its open
// script has made it so far; the runtime's own window_opened then finds
// the peer there. A response window keeps its order: it is shown, and its
// loop run, once its open is over.
void Display::show_windows_still_opening() {
  for (rt::Window* window : rt::runtime().open_windows()) {
    if (window->type() == rt::WindowType::Response || windows_.count(window->id()) != 0) continue;
    window_opened(*window);
  }
}

void Display::geometry_after_wait(rt::Window& window) {
  if (std::find(geometry_after_wait_.begin(), geometry_after_wait_.end(), window.id()) ==
      geometry_after_wait_.end()) {
    geometry_after_wait_.push_back(window.id());
  }
  pump_after_wait_ = true;
}

void Display::catch_up_after_wait() {
  const std::vector<rt::ObjectId> moved = std::exchange(geometry_after_wait_, {});
  for (rt::ObjectId id : moved) {
    auto* window = dynamic_cast<rt::Window*>(rt::runtime().object(id));
    if (window == nullptr) continue;
    if (WindowPeer* peer = window_peer(*window)) peer->follow_person();
  }
  if (!rt::runtime().has_kept_inputs()) return;
  // A close or a stopping click waits until no script is running any more:
  // the script that made the call may still be using the window (it ends
  // what it was doing once the call has given up).
  if (!rt::runtime().idle()) {
    close_retry_.start();
    return;
  }
  rt::runtime().run_kept_inputs();
}

void Display::wake() {
  // Any thread may post; the pump runs on the user-interface thread.
  if (wake_pending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        wake_pending_ = false;
        pump();
      },
      Qt::QueuedConnection);
}

void Display::pump() {
  if (serving_wait_) {
    pump_after_wait_ = true;
    return;
  }
  catch_up_after_wait();
  rt::runtime().process_queue();
  arm_timer();
  watch_event_sources();
}

void Display::watch_event_sources() {
  const std::vector<int> fds = rt::event_sources().wait_fds();
  for (auto it = source_watches_.begin(); it != source_watches_.end();) {
    if (std::find(fds.begin(), fds.end(), it->first) == fds.end()) {
      it = source_watches_.erase(it);
    } else {
      ++it;
    }
  }
  for (int fd : fds) {
    if (source_watches_.count(fd) != 0) continue;
    auto watch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(watch.get(), &QSocketNotifier::activated, this, [this] { pump(); });
    source_watches_[fd] = std::move(watch);
  }
}

void Display::arm_timer() {
  const std::optional<rt::Clock::ms> due = rt::runtime().next_timer_due();
  if (!due) {
    timer_.stop();
    return;
  }
  const auto wait = std::max<int64_t>(0, (*due - rt::runtime().clock.now()).count());
  timer_.start(static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
}

// ---- Lookups

WindowPeer* Display::window_peer(const rt::Window& window) const {
  const auto found = windows_.find(window.id());
  return found == windows_.end() ? nullptr : found->second;
}

ControlPeer* Display::control_peer(const rt::Control& control) const {
  const auto found = controls_.find(control.id());
  return found == controls_.end() ? nullptr : found->second;
}

ControlPeer* Display::peer_of_widget(const QObject* widget) const {
  const auto found = widgets_.find(widget);
  return found == widgets_.end() ? nullptr : found->second;
}

WindowPeer* Display::window_peer_of_widget(const QWidget* widget) const {
  for (const auto& [id, peer] : windows_) {
    if (peer == widget) return peer;
  }
  return nullptr;
}

void Display::pointer_seen(const rt::Window& window, QPoint global) {
  pointer_window_ = window.id();
  pointer_global_ = global;
}

void Display::register_peer(ControlPeer& peer) {
  controls_[peer.control()->id()] = &peer;
  widgets_[&peer.widget()] = &peer;
  widgets_[&peer.focus_widget()] = &peer;
}

}  // namespace platform::qt
