// The runtime's pointer shapes as Qt cursor shapes.
#pragma once

#include <Qt>

#include "platform/runtime/pointer.h"

namespace platform::qt {

Qt::CursorShape to_cursor_shape(runtime::Pointer pointer);

}  // namespace platform::qt
