#include "platform/runtime/placed.h"

namespace platform::runtime {

void Placed::set_x(int16_t x) {
  x_ = x;
  changed(Property::Position);
}
void Placed::set_y(int16_t y) {
  y_ = y;
  changed(Property::Position);
}
void Placed::set_width(int16_t width) {
  width_ = width;
  changed(Property::Size);
}
void Placed::set_height(int16_t height) {
  height_ = height;
  changed(Property::Size);
}
void Placed::move(int16_t x, int16_t y) {
  x_ = x;
  y_ = y;
  changed(Property::Position);
}

}  // namespace platform::runtime
