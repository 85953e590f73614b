#include "platform/runtime/colour.h"

namespace platform::runtime {

namespace {

Rgb low_bytes(uint32_t value) {
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
          static_cast<uint8_t>((value >> 16) & 0xFF)};
}

}  // namespace

Rgb Colour::decode(int32_t number) {
  const auto value = static_cast<uint32_t>(number);
  switch (value >> 24) {
    case 0x00:  // plain RGB
    case 0x01:  // custom colour
      return low_bytes(value);
    case 0x02:
      return {0, 0, 0};
    case 0x04:
    case 0x08:
      return {212, 208, 200};
    case 0x10:
      return {171, 171, 171};
    case 0x20:
    case 0x40:
      return {255, 255, 255};
    default:
      return low_bytes(value);
  }
}

bool Colour::is_transparent(int32_t number) {
  return (static_cast<uint32_t>(number) >> 24) == 0x20;
}

}  // namespace platform::runtime
