#include "platform/qt/user_object_peer.h"

#include "platform/qt/borders.h"

namespace platform::qt {

namespace rt = platform::runtime;

UserObjectPeer::UserObjectPeer(rt::Control& control, QWidget* parent) : QFrame(parent), ControlPeer(control, *this) {}

void UserObjectPeer::apply(rt::Property property) {
  if (property == rt::Property::BackColour) fill_background(control()->back_colour());
  if (property == rt::Property::Border) apply_border(*this, control()->border());
}

}  // namespace platform::qt
