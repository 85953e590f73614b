#include "platform/qt/key_forwarding.h"

#include "platform/qt/key_codes.h"

namespace platform::qt {

namespace rt = platform::runtime;

bool forward_key(rt::Control& control, const QKeyEvent& event) {
  const int32_t key = virtual_key(event);
  if (key == 0) return false;
  return control.press_key(static_cast<rt::Key>(key), key_flags(event.modifiers()));
}

}  // namespace platform::qt
