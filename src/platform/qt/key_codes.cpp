#include "platform/qt/key_codes.h"

#include "platform/runtime/keys.h"

namespace platform::qt {

namespace rt = platform::runtime;

int32_t virtual_key(int qt_key, Qt::KeyboardModifiers modifiers) {
  // Letters and digits have the same codes in both (upper-case letters).
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    // The keypad's digits have codes of their own.
    if (modifiers & Qt::KeypadModifier) return 96 + (qt_key - Qt::Key_0);
    return qt_key;
  }
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace: return static_cast<int32_t>(rt::Key::Back);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return static_cast<int32_t>(rt::Key::Tab);
    case Qt::Key_Return:
    case Qt::Key_Enter: return static_cast<int32_t>(rt::Key::Enter);
    case Qt::Key_Shift: return static_cast<int32_t>(rt::Key::Shift);
    case Qt::Key_Control: return static_cast<int32_t>(rt::Key::Control);
    case Qt::Key_Alt: return static_cast<int32_t>(rt::Key::Alt);
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return static_cast<int32_t>(rt::Key::Escape);
    case Qt::Key_Space: return static_cast<int32_t>(rt::Key::Space);
    case Qt::Key_PageUp: return static_cast<int32_t>(rt::Key::PageUp);
    case Qt::Key_PageDown: return static_cast<int32_t>(rt::Key::PageDown);
    case Qt::Key_End: return static_cast<int32_t>(rt::Key::End);
    case Qt::Key_Home: return static_cast<int32_t>(rt::Key::Home);
    case Qt::Key_Left: return static_cast<int32_t>(rt::Key::Left);
    case Qt::Key_Up: return static_cast<int32_t>(rt::Key::Up);
    case Qt::Key_Right: return static_cast<int32_t>(rt::Key::Right);
    case Qt::Key_Down: return static_cast<int32_t>(rt::Key::Down);
    case Qt::Key_Insert: return static_cast<int32_t>(rt::Key::Insert);
    case Qt::Key_Delete: return static_cast<int32_t>(rt::Key::Delete);
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

int32_t virtual_key(const QKeyEvent& event) { return virtual_key(event.key(), event.modifiers()); }

uint32_t key_flags(Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= rt::key_flags::Shift;
  if (modifiers & Qt::ControlModifier) flags |= rt::key_flags::Control;
  return flags;
}

uint32_t mouse_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= rt::mouse_flags::Left;
  if (buttons & Qt::RightButton) flags |= rt::mouse_flags::Right;
  if (modifiers & Qt::ShiftModifier) flags |= rt::mouse_flags::Shift;
  if (modifiers & Qt::ControlModifier) flags |= rt::mouse_flags::Control;
  if (buttons & Qt::MiddleButton) flags |= rt::mouse_flags::Middle;
  return flags;
}

}  // namespace platform::qt
