// What the runtime must know of the person's input wherever it lands:
// which keys are down (for KeyDown), the pointer's position in the
// window's layout units (PointerX / PointerY), and the focus when the
// person moves it (getfocus and losefocus). One event filter on the whole
// application keeps these up to date; the peers handle the rest. While a
// platform call blocks, the same filter drops the person's input, all but a
// click on a control that stops waits (退出, 断开), which it hands to the
// runtime to keep.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace platform::runtime {
class Control;
}  // namespace platform::runtime

namespace platform::qt {

class Display;

class InputRouter : public QObject {
 public:
  explicit InputRouter(Display& display);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // While a blocking call has the display draw: true for input to drop.
  bool hold_back(QObject& watched, QEvent& event);
  // A left click (press, then release over the same control) on a control
  // that stops waits, while a call blocks: the button shows pressed, and
  // the click goes to the runtime, which keeps it and asks the call to stop.
  void take_stopping_click(QObject& watched, const QEvent& event);
  // The widget under `global` of the widget or window that got the event.
  static QWidget* widget_at(QObject& watched, QPoint global);
  // The peer widget of a control under `widget` that stops waits and takes
  // input now, and its control; nullptr when there is none.
  QWidget* stopping_widget(QWidget* widget, runtime::Control** control) const;
  // The keys held down, from a key press or release, and none once the
  // application is left (keys released elsewhere never reach us). True
  // when `event` was one of those.
  bool keep_key_state(const QEvent& event);
  void keep_key(const QKeyEvent& event, bool down);
  void keep_modifiers(Qt::KeyboardModifiers modifiers);
  void keep_pointer(QWidget& widget, const QMouseEvent& event);
  void forward_focus(QObject& widget, const QFocusEvent& event);

  Display& display_;
  QPointer<QWidget> stopping_pressed_;  // pressed while a call blocked
};

}  // namespace platform::qt
