// The screen and the runtime's layout units.
//
// At 96 dots per inch 32 units are 7 pixels horizontally and 4 units are
// 1 pixel vertically (a 2976 x 1896 window is 651 x 474 pixels). Other
// densities scale both axes by dpi / 96. Conversions truncate toward zero,
// as the runtime's do; integer arithmetic keeps them exact.
#pragma once

#include <cstdint>

namespace platform::runtime {

enum class Axis { X, Y };

class Screen {
 public:
  static constexpr int32_t kDefaultWidth = 1920;
  static constexpr int32_t kDefaultHeight = 1080;
  static constexpr int32_t kBaseDpi = 96;

  // Set by the display backend from the real screen, or by a test.
  void set(int32_t width_pixels, int32_t height_pixels, int32_t dpi = kBaseDpi);

  // A screen whose size converts to exactly these layout units. Not every
  // unit count is reachable at 96 dpi (3000 units is 656.25 pixels), so this
  // picks a dense screen (480 dpi, under one unit per pixel on both axes)
  // where every count is.
  void set_in_units(int32_t width_units, int32_t height_units);

  int32_t width() const { return width_; }    // pixels
  int32_t height() const { return height_; }  // pixels
  int32_t dpi() const { return dpi_; }

  int32_t pixels_to_units(int32_t pixels, Axis axis) const;
  int32_t units_to_pixels(int32_t units, Axis axis) const;

 private:
  // The smallest pixel count that converts to `units`.
  int32_t pixels_for_units(int32_t units, Axis axis) const;

  int32_t width_ = kDefaultWidth;
  int32_t height_ = kDefaultHeight;
  int32_t dpi_ = kBaseDpi;
};

}  // namespace platform::runtime
