#include "platform/qt/units.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

int to_pixels_x(int units) { return rt::runtime().screen.units_to_pixels(units, rt::Axis::X); }
int to_pixels_y(int units) { return rt::runtime().screen.units_to_pixels(units, rt::Axis::Y); }
int to_units_x(int pixels) { return rt::runtime().screen.pixels_to_units(pixels, rt::Axis::X); }
int to_units_y(int pixels) { return rt::runtime().screen.pixels_to_units(pixels, rt::Axis::Y); }

QRect to_pixels(int x, int y, int width, int height) {
  const int left = to_pixels_x(x);
  const int top = to_pixels_y(y);
  // A width of 0 or less shows nothing (the layout may compute one).
  const int right = to_pixels_x(x + std::max(width, 0));
  const int bottom = to_pixels_y(y + std::max(height, 0));
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace platform::qt
