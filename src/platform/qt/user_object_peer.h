// A user object: a panel in its background colour and border whose
// controls' peers are its children, placed relative to it.
#pragma once

#include <QFrame>

#include "platform/qt/control_peer.h"

namespace platform::qt {

class UserObjectPeer : public QFrame, public ControlPeer {
 public:
  UserObjectPeer(runtime::Control& control, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
};

}  // namespace platform::qt
