// A check box: its text, tick, colours; a click (mouse or Space) is the
// runtime's click, which ticks the box, and the tick shown follows.
#pragma once

#include <QCheckBox>

#include "platform/qt/control_peer.h"
#include "platform/runtime/control.h"

namespace platform::qt {

class CheckBoxPeer : public QCheckBox, public ControlPeer {
 public:
  CheckBoxPeer(runtime::CheckBox& box, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
  // The runtime ticks the box; Qt must not do it a second time.
  void nextCheckState() override {}
  void keyPressEvent(QKeyEvent* event) override;

 private:
  runtime::CheckBox* box() const { return static_cast<runtime::CheckBox*>(control()); }
};

}  // namespace platform::qt
