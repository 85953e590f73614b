// The vocabulary of a design table: kinds of control, their style values,
// the design values of one control, and the properties a display peer
// redraws when a script sets them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/pointer.h"

namespace platform::runtime {

enum class Kind {
  CommandButton,
  CheckBox,
  SingleLineEdit,
  StaticText,
  Picture,
  GroupBox,
  DropDownList,
  UserObject,
  List,  // the list control; its model lives in platform/datawindow
};

// The runtime's raw alignment values.
enum class Alignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

// "No border", or the runtime's border styles by their raw values (5 is the
// sunken three-dimensional border, 6 the raised one).
enum class BorderStyle { None = 0, ShadowBox = 1, Box = 2, Lowered = 5, Raised = 6 };

struct Font {
  std::string face = "宋体";
  int16_t points = 9;
  int16_t weight = 400;   // 700 is bold
  int16_t charset = 134;  // GB2312
  bool underline = false;
  bool italic = false;
  friend bool operator==(const Font&, const Font&) = default;
  // Out of line on purpose: with it inlined, GCC 12 at -O3 takes the
  // exception path of every design line ({.name = ..., .picture = ...}) for
  // one that destroys the font's face before it was made, and reports it as
  // maybe uninitialized (a false alarm; such a path does not exist). Font
  // stays an aggregate; it is copied where it would have been moved.
  ~Font();
};

// One line of a design table. Fields left out keep the runtime's defaults;
// an unset colour or border takes the kind's default (see Control).
// Positions and sizes are layout units relative to the parent.
struct Design {
  std::string name{};
  std::string text{};
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t tab_order = 0;  // 0: not in the tab sequence
  bool visible = true;
  bool enabled = true;
  std::optional<int32_t> text_colour{};  // the runtime's colour numbers
  std::optional<int32_t> back_colour{};
  std::optional<BorderStyle> border{};
  Alignment alignment = Alignment::Left;
  Font font{};
  Pointer pointer = Pointer::Arrow;
  bool bring_to_top = false;
  std::string tag{};
  // Only some kinds read these.
  bool checked = false;                 // check box
  bool password = false;                // single-line edit
  bool display_only = false;            // single-line edit
  bool sorted = true;                   // drop-down list (the runtime's default)
  std::vector<std::string> items{};     // drop-down list
  std::string picture{};                // picture: file name
};

// What changed, so that a peer redraws. Setting a property to its own value
// is reported as well: scripts use that to repaint.
enum class Property {
  Position,
  Size,
  Text,
  TextColour,
  BackColour,
  Border,
  Alignment,
  Font,
  Visible,
  Enabled,
  Pointer,
  TabOrder,
  ZOrder,
  Focus,
  Checked,
  Password,
  DisplayOnly,
  Selection,  // an edit's selected range, a list's selected item
  Items,      // a drop-down list's items
  Picture,
  Title,
  WindowStyle,  // title bar, boxes, resizable, icon, client edge, type
  TopMost,
};

}  // namespace platform::runtime
