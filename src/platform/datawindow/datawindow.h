// A list control's content: the rows (DataStore) shown through a layout,
// with what scrolling and clicking need: the first row in view, the
// visible height, and the row and object of the last click.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/layout.h"

namespace platform::datawindow {

class DataWindow : public DataStore {
 public:
  // The layout must outlive the list (d_display_file() lives for ever).
  explicit DataWindow(const Layout& layout);
  ~DataWindow() override;

  const Layout& layout() const { return layout_; }

  std::string display_text(int32_t row, std::string_view column) const {
    return layout_.display_text(*this, row, column);
  }
  int32_t text_colour(int32_t row, std::string_view column) const {
    return layout_.text_colour(*this, row, column);
  }

  // --- scrolling. The top row is 1 for an empty list; it is kept between
  // 1 and RowCount(). The height (layout units, the whole control) sets how
  // many rows are in view; 0 means unknown, and then nothing scrolls.
  int32_t top_row() const { return top_row_; }
  void set_top_row(int32_t row);
  void set_view_height(int height);
  int view_height() const { return view_height_; }
  int32_t visible_row_count() const;  // whole rows that fit, at least 1
  void set_x_offset(int x_offset) { x_offset_ = x_offset < 0 ? 0 : x_offset; }
  int x_offset() const { return x_offset_; }

  // --- clicking. hit_test only looks; click_at also remembers the result
  // for GetClickedRow and clicked_object_name, as a click does.
  HitTest hit_test(int x, int y) const;
  HitTest click_at(int x, int y);
  int32_t GetClickedRow() const { return clicked_.row; }
  const std::string& clicked_object_name() const { return clicked_.object; }

 protected:
  void bring_into_view(int32_t row) override;

 private:
  // Keeps the top row in range as rows come and go.
  class Viewport : public Observer {
   public:
    explicit Viewport(DataWindow& owner) : owner_(owner) {}
    void rows_deleted(int32_t, int32_t) override { owner_.set_top_row(owner_.top_row_); }
    void rows_reset() override { owner_.set_top_row(1); }

   private:
    DataWindow& owner_;
  };

  const Layout& layout_;
  Viewport viewport_{*this};
  int32_t top_row_ = 1;
  int view_height_ = 0;
  int x_offset_ = 0;
  HitTest clicked_;
};

}  // namespace platform::datawindow
