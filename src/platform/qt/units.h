// Layout units and pixels, through the runtime's one conversion (32 units
// are 7 pixels across and 4 units 1 pixel down at 96 dpi).
#pragma once

#include <QRect>

namespace platform::qt {

int to_pixels_x(int units);
int to_pixels_y(int units);
int to_units_x(int pixels);
int to_units_y(int pixels);

// A box in layout units as pixels. Each edge is converted on its own, so
// boxes that meet in units meet in pixels too.
QRect to_pixels(int x, int y, int width, int height);

}  // namespace platform::qt
