// A list layout as data: bands, captions and cells with their positions
// in layout units, formats, colours, and the per-row rules that replace a
// cell's text or colour. A view draws from this; hit testing finds the row
// and the object under the pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

namespace platform::datawindow {

class DataStore;

// The runtime's colour numbers (RGB with red in the lowest byte).
inline constexpr int32_t colour_black = 0;
inline constexpr int32_t colour_red = 255;
inline constexpr int32_t colour_white = 16777215;
inline constexpr int32_t colour_transparent = 536870912;

// The name the runtime gives a click that hits no caption and no cell.
inline constexpr std::string_view no_object_name = "datawindow";

enum class Alignment { left, centre, right };

struct Font {
  std::string face;
  int height = -9;  // negative: points
  int weight = 400;
  int charset = 134;
};

struct Band {
  int height = 0;
  int32_t colour = colour_transparent;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // y within its band
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// A fixed text of the header band.
struct Caption {
  std::string name;  // "<column>_t"
  std::string text;
  Rect rect;
  Alignment alignment = Alignment::left;
  int32_t text_colour = colour_black;
  int32_t background = colour_white;
};

// A column's cell in the detail band.
struct Cell {
  std::string column;
  Rect rect;
  Alignment alignment = Alignment::left;
  std::string format;  // display format
  int32_t background = colour_transparent;
  int32_t text_colour = colour_black;
  int tab_order = 0;
  // Per-row rules; when set they replace the format or the colour. The
  // expression texts are kept beside them for reference.
  std::function<std::string(const DataStore&, int32_t row)> text_rule;
  std::string text_expression;
  std::function<int32_t(const DataStore&, int32_t row)> colour_rule;
  std::string colour_expression;
};

// Where a pointer is: the row (0 on the header, below the last row or
// outside the list) and the name of the object under it (a caption's
// "<column>_t", a cell's column name, or no_object_name).
struct HitTest {
  int32_t row = 0;
  std::string object;
};

struct Layout {
  std::string name;
  int32_t background = colour_white;
  Band header, detail, summary, footer;
  Font font;
  std::vector<ColumnDef> columns;
  std::vector<Caption> captions;
  std::vector<Cell> cells;

  const Cell* cell(std::string_view column) const;
  const Caption* caption(std::string_view name) const;

  // The text and text colour a cell shows for a row; "" and black for an
  // unknown column or row.
  std::string display_text(const DataStore& rows, int32_t row, std::string_view column) const;
  int32_t text_colour(const DataStore& rows, int32_t row, std::string_view column) const;

  // x and y are in layout units from the list's top left corner; top_row
  // is the row shown first under the header, x_offset the horizontal
  // scroll distance. The header stays put when the rows scroll.
  HitTest hit_test(int x, int y, int32_t top_row, int32_t row_count, int x_offset = 0) const;
};

}  // namespace platform::datawindow
