#include "platform/datawindow/datawindow_control.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace platform::datawindow {

namespace rt = platform::runtime;

DataWindowControl::DataWindowControl(const rt::Design& design, const Layout& layout)
    : rt::Control(kKind, design), DataWindow(layout) {
  set_view_height(height());
}

rt::EventArgs DataWindowControl::under_pointer(const rt::EventArgs& args) const {
  rt::EventArgs filled = args;
  const HitTest hit = hit_test(args.xpos, args.ypos);
  filled.row = hit.row;
  filled.dwo = hit.object;
  return filled;
}

bool DataWindowControl::click(const rt::EventArgs& args) {
  if (!accepts_input()) return false;
  const rt::EventArgs filled = under_pointer(args);
  rt::runtime().as_input([&] {
    point_at(args.xpos, args.ypos);
    set_focus();
    click_at(args.xpos, args.ypos);
    if (trigger("clicked", filled) != 1 && filled.row > 0) ScrollToRow(filled.row);
  });
  return true;
}

bool DataWindowControl::double_click(const rt::EventArgs& args) {
  if (!accepts_input()) return false;
  return rt::Control::double_click(under_pointer(args));
}

bool DataWindowControl::right_click(const rt::EventArgs& args) {
  if (!accepts_input()) return false;
  return rt::Control::right_click(under_pointer(args));
}

bool DataWindowControl::press_key(rt::Key key, uint32_t keyflags) {
  if (!accepts_input()) return false;
  rt::runtime().as_input([&] {
    rt::Control::press_key(key, keyflags);
    if (RowCount() == 0) return;
    const int32_t page = visible_row_count();
    switch (key) {
      case rt::Key::Down: ScrollToRow(GetRow() + 1); break;
      case rt::Key::Up: ScrollToRow(GetRow() - 1); break;
      case rt::Key::Home: ScrollToRow(1); break;
      case rt::Key::End: ScrollToRow(RowCount()); break;
      case rt::Key::PageDown: ScrollToRow(GetRow() + page); break;
      case rt::Key::PageUp: ScrollToRow(GetRow() - page); break;
      default: break;
    }
  });
  return true;
}

rt::EventArgs DataWindowControl::point_at_cell(int32_t row, std::string_view column) {
  rt::EventArgs args;
  args.xpos = args.ypos = -1;
  const Cell* cell = layout().cell(column);
  if (!cell || row < 0 || row > RowCount()) return args;
  const Caption* caption = layout().caption(std::string(column) + "_t");
  if (row == 0 && !caption) return args;
  const Rect& r = row == 0 ? caption->rect : cell->rect;
  args.xpos = r.x + r.width / 2 - x_offset();
  if (row == 0) {
    args.ypos = r.y + r.height / 2;
  } else {
    if (row < top_row() || row >= top_row() + visible_row_count()) ScrollToRow(row);
    args.ypos = layout().header.height + (row - top_row()) * layout().detail.height + r.y + r.height / 2;
  }
  return args;
}

void DataWindowControl::set_display_view_height(int height) {
  display_view_height_ = height > 0 ? height : 0;
  set_view_height(display_view_height_ > 0 ? display_view_height_ : this->height());
}

void DataWindowControl::bring_into_view(int32_t row) {
  set_view_height(display_view_height_ > 0 ? display_view_height_ : height());
  DataWindow::bring_into_view(row);
}

}  // namespace platform::datawindow
