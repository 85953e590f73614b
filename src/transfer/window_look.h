// The fonts and colours of the transfer windows' design tables, named once
// for all three (w_updown, w_sc, w_xz). Colours are the runtime's colour
// numbers (platform/runtime/colour.h): an RGB value with red in the lowest
// byte, a custom colour when the high byte is 1, else a system colour.
#pragma once

#include <cstdint>

#include "platform/runtime/colour.h"
#include "platform/runtime/design.h"

namespace transfer::look {

namespace rt = platform::runtime;

// ---- Fonts (every other control has the default, 宋体 at 9 points).
// The status frame gb_3: bold, 2 points.
inline const rt::Font kStatusFrameFont{.points = 2, .weight = 700};
// The connection frame gb_7: 黑体 at 12 points.
inline const rt::Font kConnectionFrameFont{.face = "黑体", .points = 12};

// ---- Colours.
// The combined window's face, custom (238, 238, 251); the upload and
// download windows keep it on the controls they have from that design.
inline constexpr int32_t kWindowFace = 33287918;
// The face of the upload and download windows, (192, 192, 192).
inline constexpr int32_t kSilver = 12632256;
// The system's window text and its design-time button face and window
// background (the runtime's own numbers).
inline constexpr int32_t kWindowText = rt::Colour::WindowText;             // 33554432
inline constexpr int32_t kButtonFace = rt::Colour::ButtonFaceDesign;       // 80269524
inline constexpr int32_t kWindowBackground = rt::Colour::WindowBackgroundDesign;  // 1090519039
// The server field's white, custom (255, 255, 255).
inline constexpr int32_t kFieldWhite = 33554431;
// The status text and the pane frames' captions, (0, 128, 0).
inline constexpr int32_t kGreen = 32768;
// The status line's "提示：", (255, 0, 0).
inline constexpr int32_t kRed = 255;
inline constexpr int32_t kWhite = 16777215;
// The splitter at rest: custom (2, 108, 255) in w_updown and w_sc, plain
// blue (0, 0, 255) in w_xz; black while the left button holds it.
inline constexpr int32_t kSplitterBlue = 33516546;
inline constexpr int32_t kBlue = 16711680;
inline constexpr int32_t kBlack = 0;

}  // namespace transfer::look
