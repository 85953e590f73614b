// What the runtime must know of the person's input wherever it lands:
// which keys are down (for KeyDown), the pointer's position in the
// window's layout units (PointerX / PointerY), and the focus when the
// person moves it (getfocus and losefocus). One event filter on the whole
// application keeps these up to date; the peers handle the rest. While a
// platform call blocks, the same filter drops the person's input.
#pragma once

#include <QObject>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace platform::qt {

class Display;

class InputRouter : public QObject {
 public:
  explicit InputRouter(Display& display);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // While a blocking call has the display draw: true for input to drop.
  bool hold_back(QEvent& event);
  // The keys held down, from a key press or release, and none once the
  // application is left (keys released elsewhere never reach us). True
  // when `event` was one of those.
  bool keep_key_state(const QEvent& event);
  void keep_key(const QKeyEvent& event, bool down);
  void keep_modifiers(Qt::KeyboardModifiers modifiers);
  void keep_pointer(QWidget& widget, const QMouseEvent& event);
  void forward_focus(QObject& widget, const QFocusEvent& event);

  Display& display_;
};

}  // namespace platform::qt
