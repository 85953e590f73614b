// The mouse pointer's shapes, by the runtime's names.
#pragma once

namespace platform::runtime {

enum class Pointer {
  Arrow,
  Cross,
  Beam,
  HourGlass,
  Hand,
  Help,
  Icon,
  Size,
  SizeNESW,
  SizeNS,
  SizeNWSE,
  SizeWE,
  UpArrow,
};

}  // namespace platform::runtime
