// The runtime's colour numbers as Qt colours (decoded by the runtime's rule).
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform::qt {

QColor to_qcolor(int32_t colour);
bool is_transparent(int32_t colour);

// The classic desktop palette the windows were designed against: button
// face (212, 208, 200), white fields, navy selection.
QPalette classic_palette();

}  // namespace platform::qt
