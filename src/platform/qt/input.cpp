#include "platform/qt/input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "platform/qt/control_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/units.h"
#include "platform/qt/window_peer.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

InputRouter::InputRouter(Display& display) : QObject(nullptr), display_(display) {}

namespace {

// What the person does with keys, pointer, wheel, pen or touch.
bool is_person_input(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
  if (display_.serving_wait()) return hold_back(*watched, *event);
  if (keep_key_state(*event)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<QMouseEvent&>(*event);
      keep_modifiers(mouse.modifiers());
      if (watched->isWidgetType()) keep_pointer(static_cast<QWidget&>(*watched), mouse);
      // A shape a script set holds until the pointer moves, as on the
      // platform; the script that handles this move may set it again.
      if (event->type() == QEvent::MouseMove) {
        while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
      }
      break;
    }
    case QEvent::FocusIn:
      forward_focus(*watched, static_cast<QFocusEvent&>(*event));
      break;
    default:
      break;
  }
  return false;
}

bool InputRouter::hold_back(QObject& watched, QEvent& event) {
  // A platform call is blocking: the runtime still learns which keys are
  // held (a key let go meanwhile is not down afterwards), but no input
  // reaches a control, a script or Qt's own handling of it, and a focus
  // change is not reported. The pointer shape a script set stays up.
  keep_key_state(event);
  if (!is_person_input(event.type())) return false;
  take_stopping_click(watched, event);
  return true;
}

void InputRouter::take_stopping_click(QObject& watched, const QEvent& event) {
  const QEvent::Type type = event.type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
    return;
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  if (mouse.button() != Qt::LeftButton) return;
  rt::Control* control = nullptr;
  QWidget* under = stopping_widget(widget_at(watched, mouse.globalPosition().toPoint()), &control);
  if (type != QEvent::MouseButtonRelease) {
    stopping_pressed_ = under;
    if (auto* button = qobject_cast<QAbstractButton*>(under)) button->setDown(true);
    return;
  }
  QWidget* pressed = stopping_pressed_;
  stopping_pressed_ = nullptr;
  if (auto* button = qobject_cast<QAbstractButton*>(pressed)) button->setDown(false);
  if (pressed != nullptr && pressed == under) control->click();
}

QWidget* InputRouter::widget_at(QObject& watched, QPoint global) {
  if (watched.isWidgetType()) {
    // Sent to the widget itself (or to the one that took the press).
    auto& widget = static_cast<QWidget&>(watched);
    return widget.rect().contains(widget.mapFromGlobal(global)) ? &widget : nullptr;
  }
  auto* window = qobject_cast<QWindow*>(&watched);
  if (window == nullptr) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != window) continue;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child != nullptr ? child : top;
  }
  return nullptr;
}

QWidget* InputRouter::stopping_widget(QWidget* widget, rt::Control** control) const {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    ControlPeer* peer = display_.peer_of_widget(widget);
    if (peer == nullptr) continue;
    rt::Control* c = peer->control();
    if (c == nullptr || !c->stops_waits() || !c->accepts_input()) return nullptr;
    *control = c;
    return &peer->widget();
  }
  return nullptr;
}

bool InputRouter::keep_key_state(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
      keep_key(static_cast<const QKeyEvent&>(event), true);
      return true;
    case QEvent::KeyRelease:
      keep_key(static_cast<const QKeyEvent&>(event), false);
      return true;
    case QEvent::ApplicationDeactivate:
      rt::runtime().keys.release_all();
      return true;
    case QEvent::WindowUnblocked:
      // While a modal box was up, Qt dropped the key releases that the
      // window system gave to the windows the box blocked (F2 opens a box
      // at once when a dial cannot start, and is let go meanwhile).
      rt::runtime().keys.release_all();
      return true;
    default:
      return false;
  }
}

void InputRouter::keep_key(const QKeyEvent& event, bool down) {
  if (!down && event.isAutoRepeat()) return;
  keep_modifiers(event.modifiers());
  if (const int32_t key = virtual_key(event); key != 0) rt::runtime().keys.set_down(key, down);
}

void InputRouter::keep_modifiers(Qt::KeyboardModifiers modifiers) {
  rt::KeyState& keys = rt::runtime().keys;
  keys.set_down(rt::Key::Shift, (modifiers & Qt::ShiftModifier) != 0);
  keys.set_down(rt::Key::Control, (modifiers & Qt::ControlModifier) != 0);
  keys.set_down(rt::Key::Alt, (modifiers & Qt::AltModifier) != 0);
}

void InputRouter::keep_pointer(QWidget& widget, const QMouseEvent& event) {
  WindowPeer* peer = display_.window_peer_of_widget(widget.window());
  if (peer == nullptr || peer->window() == nullptr) return;
  const QPoint global = event.globalPosition().toPoint();
  display_.pointer_seen(*peer->window(), global);
  const QPoint at = peer->client().mapFromGlobal(global);
  peer->window()->set_pointer_position(static_cast<int16_t>(to_units_x(at.x())),
                                       static_cast<int16_t>(to_units_y(at.y())));
}

void InputRouter::forward_focus(QObject& widget, const QFocusEvent& event) {
  // The person's moves, and the first control of a window that is shown
  // (the runtime gives it the focus, as the platform does). Focus that Qt
  // moves on by itself from a control that was hidden or disabled stays
  // where the runtime has it.
  switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::ActiveWindowFocusReason:
      break;
    default:
      return;
  }
  ControlPeer* peer = display_.peer_of_widget(&widget);
  if (peer == nullptr || peer->control() == nullptr) return;
  rt::Control& control = *peer->control();
  // Posted work of getfocus runs once this input has been handled (the
  // display's pump), as a posted message runs after the one being handled.
  if (!control.has_focus() && control.accepts_input()) control.set_focus();
}

}  // namespace platform::qt
