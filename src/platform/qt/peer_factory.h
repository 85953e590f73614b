// Makes the peer that a control's kind needs.
#pragma once

#include <QWidget>

#include "platform/runtime/control.h"

namespace platform::qt {

class ControlPeer;
class Display;

// The peer, a child of `parent`, registered with the display; nullptr for
// a control no peer is known for.
ControlPeer* make_peer(runtime::Control& control, QWidget& parent, Display& display);

}  // namespace platform::qt
