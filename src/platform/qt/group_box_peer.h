// A group box: its background, the etched frame (or the border style it
// has instead) and its text in the top line. It takes no input: clicks go
// to what lies below.
#pragma once

#include <QWidget>

#include "platform/qt/control_peer.h"

namespace platform::qt {

class GroupBoxPeer : public QWidget, public ControlPeer {
 public:
  GroupBoxPeer(runtime::Control& control, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform::qt
