// The runtime's border styles on a frame: the sunken and raised borders
// are the classic two-pixel three-dimensional ones.
#pragma once

#include <QFrame>

#include "platform/runtime/design.h"

namespace platform::qt {

void apply_border(QFrame& frame, runtime::BorderStyle border);

}  // namespace platform::qt
