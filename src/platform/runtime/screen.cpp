#include "platform/runtime/screen.h"

namespace platform::runtime {

namespace {

// Units per pixel are numerator / denominator on each axis:
// X: 32 * 96 / (7 * dpi), Y: 4 * 96 / dpi.
struct Ratio {
  int64_t numerator;
  int64_t denominator;
};

Ratio units_per_pixel(Axis axis, int32_t dpi) {
  if (axis == Axis::X) return {32 * Screen::kBaseDpi, 7 * int64_t{dpi}};
  return {4 * Screen::kBaseDpi, int64_t{dpi}};
}

}  // namespace

void Screen::set(int32_t width_pixels, int32_t height_pixels, int32_t dpi) {
  width_ = width_pixels;
  height_ = height_pixels;
  dpi_ = dpi > 0 ? dpi : kBaseDpi;
}

void Screen::set_in_units(int32_t width_units, int32_t height_units) {
  dpi_ = 5 * kBaseDpi;
  width_ = pixels_for_units(width_units, Axis::X);
  height_ = pixels_for_units(height_units, Axis::Y);
}

int32_t Screen::pixels_to_units(int32_t pixels, Axis axis) const {
  const Ratio r = units_per_pixel(axis, dpi_);
  return static_cast<int32_t>(pixels * r.numerator / r.denominator);
}

int32_t Screen::units_to_pixels(int32_t units, Axis axis) const {
  const Ratio r = units_per_pixel(axis, dpi_);
  return static_cast<int32_t>(units * r.denominator / r.numerator);
}

int32_t Screen::pixels_for_units(int32_t units, Axis axis) const {
  const Ratio r = units_per_pixel(axis, dpi_);
  // ceil(units / ratio) for non-negative units
  const int64_t pixels = (int64_t{units} * r.denominator + r.numerator - 1) / r.numerator;
  return static_cast<int32_t>(units > 0 ? pixels : 0);
}

}  // namespace platform::runtime
