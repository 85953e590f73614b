// What a window and a control have alike: a position and a size in layout
// units, each change of which the display backend is told of.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/object.h"

namespace platform::runtime {

class Placed : public Object {
 public:
  int16_t x() const { return x_; }
  int16_t y() const { return y_; }
  int16_t width() const { return width_; }
  int16_t height() const { return height_; }
  void set_x(int16_t x);
  void set_y(int16_t y);
  void set_width(int16_t width);
  void set_height(int16_t height);
  void move(int16_t x, int16_t y);

 protected:
  Placed(std::string name, int16_t x, int16_t y, int16_t width, int16_t height)
      : Object(std::move(name)), x_(x), y_(y), width_(width), height_(height) {}

  int16_t x_, y_, width_, height_;
};

}  // namespace platform::runtime
