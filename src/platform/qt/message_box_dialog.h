// The runtime's modal message box as a real dialog: its title, text, icon,
// buttons (with the Chinese system's button texts) and default button.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/runtime/message_box.h"

namespace platform::qt {

// Runs the box in its own loop; gives the 1-based number of the button
// chosen (the default button when the box was closed without one).
int16_t run_message_box(const runtime::MessageBoxRequest& request, QWidget* parent);

// The object name of the dialog's buttons, "button1", "button2", ... from
// the left, so that tests and tools can find them.
QString message_box_button_name(int number);

}  // namespace platform::qt
