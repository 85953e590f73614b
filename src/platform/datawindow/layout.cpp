#include "platform/datawindow/layout.h"

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/display_format.h"

namespace platform::datawindow {

const Cell* Layout::cell(std::string_view column) const {
  for (const Cell& c : cells)
    if (c.column == column) return &c;
  return nullptr;
}

const Caption* Layout::caption(std::string_view caption_name) const {
  for (const Caption& c : captions)
    if (c.name == caption_name) return &c;
  return nullptr;
}

std::string Layout::display_text(const DataStore& rows, int32_t row,
                                 std::string_view column) const {
  const Cell* c = cell(column);
  if (!c || row < 1 || row > rows.RowCount()) return std::string();
  if (c->text_rule) return c->text_rule(rows, row);
  return format_value(rows.GetItemValue(row, column), c->format);
}

int32_t Layout::text_colour(const DataStore& rows, int32_t row, std::string_view column) const {
  const Cell* c = cell(column);
  if (!c || row < 1 || row > rows.RowCount()) return colour_black;
  return c->colour_rule ? c->colour_rule(rows, row) : c->text_colour;
}

HitTest Layout::hit_test(int x, int y, int32_t top_row, int32_t row_count, int x_offset) const {
  HitTest hit{0, std::string(no_object_name)};
  if (x < 0 || y < 0) return hit;
  const int content_x = x + x_offset;
  if (y < header.height) {
    for (const Caption& c : captions)
      if (c.rect.contains(content_x, y)) hit.object = c.name;
    return hit;
  }
  if (detail.height <= 0) return hit;
  const int64_t row = int64_t{top_row < 1 ? 1 : top_row} + (y - header.height) / detail.height;
  if (row > row_count) return hit;
  hit.row = static_cast<int32_t>(row);
  const int band_y = (y - header.height) % detail.height;
  for (const Cell& c : cells)
    if (c.rect.contains(content_x, band_y)) hit.object = c.column;
  return hit;
}

}  // namespace platform::datawindow
