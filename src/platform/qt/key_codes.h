// Real keys and buttons in the runtime's terms: virtual-key codes, the key
// event's keyflags and the mouse events' key-state bits.
#pragma once

#include <QKeyEvent>
#include <cstdint>

namespace platform::qt {

// The virtual-key code of a Qt key; 0 for a key the runtime has no code for.
int32_t virtual_key(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int32_t virtual_key(const QKeyEvent& event);
// keyflags: 1 Shift, 2 Ctrl.
uint32_t key_flags(Qt::KeyboardModifiers modifiers);
// flags: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle.
uint32_t mouse_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace platform::qt
