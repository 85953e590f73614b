// Layout units, centring on the screen, and the runtime's colour numbers.
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using rt::Axis;

namespace {

// The reset also undoes the screen sizes and densities that the tests set.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::runtime().reset(); }
  void TearDown() override { rt::runtime().reset(); }
};

TEST_F(ScreenTest, UnitsAndPixelsAt96DpiTruncating) {
  struct Case {
    int32_t units;
    Axis axis;
    int32_t pixels;
  };
  // At 96 dpi a unit is 7/32 of a pixel across and 1/4 of a pixel down. Fractions are cut toward
  // zero: 31 units across are 6.78 pixels and give 6, and -5 units down are -1.25 and give -1, not
  // -2.
  const Case to_pixels[] = {
      {2976, Axis::X, 651}, {1896, Axis::Y, 474}, {32, Axis::X, 7}, {31, Axis::X, 6},
      {3, Axis::Y, 0},      {-5, Axis::Y, -1},
  };
  for (const Case& c : to_pixels) EXPECT_EQ(rt::units_to_pixels(c.units, c.axis), c.pixels) << c.units;
  // The way back truncates as well: one pixel across is 32/7 = 4.57 units and gives 4, so a round
  // trip can lose units.
  const Case to_units[] = {
      {2976, Axis::X, 651}, {1896, Axis::Y, 474}, {4, Axis::X, 1}, {8000, Axis::Y, 2000},
  };
  for (const Case& c : to_units) EXPECT_EQ(rt::pixels_to_units(c.pixels, c.axis), c.units) << c.pixels;

  rt::runtime().screen.set(1920, 1080, 192);  // twice the density: half the units
  EXPECT_EQ(rt::pixels_to_units(1302, Axis::X), 2976);
  EXPECT_EQ(rt::units_to_pixels(1896, Axis::Y), 948);
}

// The windows' open scripts: y first, then x, each (screen - size) * 0.5
// truncated toward zero.
int16_t centred(int32_t screen_units, int16_t size) {
  // The cast cuts toward zero, which matters when the window is larger than the screen: (2973 -
  // 2976) * 0.5 = -1.5 becomes -1, where rounding down would give -2.
  return static_cast<int16_t>(static_cast<int32_t>((screen_units - size) * 0.5));
}

TEST_F(ScreenTest, CentringFiguresOfTheTransferWindow) {
  struct Case {
    int32_t screen_width_units, screen_height_units;
    int16_t x, y;
  };
  const Case cases[] = {{3000, 2000, 12, 52}, {2975, 2000, 0, 52}, {2973, 1895, -1, 0}};
  for (const Case& c : cases) {
    rt::runtime().screen.set_in_units(c.screen_width_units, c.screen_height_units);
    const auto h = static_cast<int16_t>(rt::pixels_to_units(rt::screen_height(), Axis::Y));
    const auto w = static_cast<int16_t>(rt::pixels_to_units(rt::screen_width(), Axis::X));
    // 2975 units are not a whole number of pixels, yet the size has to read back exactly, or the
    // centring figures below would be off by a unit.
    EXPECT_EQ(w, c.screen_width_units);
    EXPECT_EQ(h, c.screen_height_units);
    EXPECT_EQ(centred(w, 2976), c.x) << c.screen_width_units;
    EXPECT_EQ(centred(h, 1896), c.y) << c.screen_height_units;
  }
}

TEST(ColourTest, DecodingTheRuntimesColourNumbers) {
  struct Case {
    int32_t number;
    rt::Rgb rgb;
  };
  // Red sits in the lowest byte, then green, then blue, so 255 is pure red. A high byte of 1 still
  // carries its colour in the lower three. With a high byte of 4 the lower bytes do not count:
  // both button face numbers give the same grey, although one has zeros there.
  const Case cases[] = {
      {0, {0, 0, 0}},
      {255, {255, 0, 0}},
      {32768, {0, 128, 0}},
      {8421376, {0, 128, 128}},
      {16777215, {255, 255, 255}},
      {12632256, {192, 192, 192}},
      {33287918, {238, 238, 251}},  // custom: high byte 1
      {33554431, {255, 255, 255}},
      {33516546, {2, 108, 255}},
      {33554432, {0, 0, 0}},          // window text
      {80269524, {212, 208, 200}},    // button face
      {67108864, {212, 208, 200}},    // button face
      {1090519039, {255, 255, 255}},  // window background
  };
  for (const Case& c : cases) EXPECT_EQ(rt::Colour::decode(c.number), c.rgb) << c.number;
  EXPECT_TRUE(rt::Colour::is_transparent(536870912));
  EXPECT_FALSE(rt::Colour::is_transparent(16777215));
  EXPECT_EQ(rt::Colour::rgb(255, 0, 0), 255);
  // Packing is the reverse of decoding: 128 * 256 + 128 * 65536 = 8421376.
  EXPECT_EQ(rt::Colour::rgb(0, 128, 128), 8421376);
}

}  // namespace
