// A key pressed in a control, to the control's own key event first.
#pragma once

#include <QKeyEvent>

#include "platform/runtime/control.h"

namespace platform::qt {

// Raises the control's key event (when it declares one) for a key that
// has a code; gives false when the control could not take it.
bool forward_key(runtime::Control& control, const QKeyEvent& event);

}  // namespace platform::qt
