// The runtime's colour numbers, decoded in one place.
//
// A colour is stored as the runtime stores it (a long), so a property reads
// back exactly what a script or a design table set. Only the display decodes
// it, through Colour::decode.
#pragma once

#include <cstdint>

namespace platform::runtime {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Colour {
 public:
  // System colours, by the runtime's numbers. The high byte names the
  // system colour; some design tables also carry a design-time RGB in the
  // low bytes (80269524 is button face with (212, 208, 200)).
  static constexpr int32_t WindowText = 33554432;         // 0x02000000
  static constexpr int32_t ButtonFace = 67108864;         // 0x04000000
  static constexpr int32_t ButtonFaceDesign = 80269524;   // 0x04C8D0D4
  static constexpr int32_t ScrollBar = 134217728;         // 0x08000000
  static constexpr int32_t AppWorkspace = 268435456;      // 0x10000000
  static constexpr int32_t Transparent = 536870912;       // 0x20000000
  static constexpr int32_t WindowBackground = 1073741824; // 0x40000000
  static constexpr int32_t WindowBackgroundDesign = 1090519039;  // 0x40FFFFFF

  // RGB(red, green, blue): red in the lowest byte.
  static constexpr int32_t rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<int32_t>(red | (green << 8) | (blue << 16));
  }

  // What the colour number shows:
  //  - below 16777216: an RGB value, red in the lowest byte;
  //  - high byte 1: a custom colour, shown as its low 24 bits;
  //  - the system colours: the classic desktop values (window text black,
  //    button face (212, 208, 200), window background white, ...);
  //  - anything else: its low 24 bits.
  static Rgb decode(int32_t number);

  // The list's bands and some cells are drawn transparent.
  static bool is_transparent(int32_t number);
};

}  // namespace platform::runtime
