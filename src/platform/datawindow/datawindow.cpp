#include "platform/datawindow/datawindow.h"

#include <algorithm>

namespace platform::datawindow {

DataWindow::DataWindow(const Layout& layout) : DataStore(layout.columns), layout_(layout) {
  clicked_.object = std::string(no_object_name);
  add_observer(&viewport_);
}

DataWindow::~DataWindow() { remove_observer(&viewport_); }

void DataWindow::set_top_row(int32_t row) {
  row = std::clamp(row, int32_t{1}, std::max(RowCount(), int32_t{1}));
  if (row == top_row_) return;
  top_row_ = row;
  notify([&](Observer& o) { o.top_row_changed(row); });
}

void DataWindow::set_view_height(int height) { view_height_ = std::max(height, 0); }

int32_t DataWindow::visible_row_count() const {
  if (layout_.detail.height <= 0) return 1;
  return std::max((view_height_ - layout_.header.height) / layout_.detail.height, 1);
}

void DataWindow::bring_into_view(int32_t row) {
  if (view_height_ == 0) return;
  if (row < top_row_) set_top_row(row);
  else if (row >= top_row_ + visible_row_count()) set_top_row(row - visible_row_count() + 1);
}

HitTest DataWindow::hit_test(int x, int y) const {
  return layout_.hit_test(x, y, top_row_, RowCount(), x_offset_);
}

HitTest DataWindow::click_at(int x, int y) {
  clicked_ = hit_test(x, y);
  return clicked_;
}

}  // namespace platform::datawindow
