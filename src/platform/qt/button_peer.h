// A command button: its text, font and enabled state; a click (mouse,
// Space or Enter) is the runtime's click. Keys it does not use go on to
// the window's key event.
#pragma once

#include <QPushButton>

#include "platform/qt/control_peer.h"

namespace platform::qt {

class ButtonPeer : public QPushButton, public ControlPeer {
 public:
  ButtonPeer(runtime::Control& control, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::qt
