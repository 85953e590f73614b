// The list control on a window: a runtime control (position, size, focus,
// events by name) that is also the list's content (rows, selection, sort,
// the layout). Windows declare their panes in their design tables with it:
//   auto& dw_local = add<DataWindowControl>({.name = "dw_local", ...});
// and their scripts call the row operations on it directly.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/datawindow/d_display_file.h"
#include "platform/datawindow/datawindow.h"
#include "platform/runtime/control.h"
#include "platform/runtime/event.h"

namespace platform::datawindow {

class DataWindowControl : public runtime::Control, public DataWindow {
 public:
  static constexpr runtime::Kind kKind = runtime::Kind::List;
  explicit DataWindowControl(const runtime::Design& design, const Layout& layout = d_display_file());

  // The control's text colour, and a cell's text colour for a row.
  using runtime::Control::text_colour;
  using DataWindow::text_colour;

  // ---- What a person does. xpos and ypos (layout units inside the control)
  // decide the row and the layout object under the pointer, which the
  // events get as `row` and `dwo`. A left click is remembered for
  // GetClickedRow; after clicked the list makes the clicked row current, as
  // the list's own handling of a click does (unless clicked gave 1).
  bool click(const runtime::EventArgs& args = {}) override;
  bool double_click(const runtime::EventArgs& args = {}) override;
  // rbuttondown; the current row and the clicked row stay as they are.
  bool right_click(const runtime::EventArgs& args = {}) override;
  // The key event runs first; then the list's own handling moves the
  // current row (Down, Up, Home, End, Page Down, Page Up).
  bool press_key(runtime::Key key, uint32_t keyflags = 0) override;

  // Where a person would point to hit a row's cell of a column (row 0: the
  // column's caption), for tests and scripted input; the row is scrolled
  // into view first. (-1, -1) for an unknown column or row.
  runtime::EventArgs point_at_cell(int32_t row, std::string_view column);

  // A display whose rows show in less than the control's height (under a
  // horizontal scroll bar) gives that height in layout units, so scrolling
  // a row into view puts it where it can be seen; 0: the control's height.
  void set_display_view_height(int height);

 protected:
  void bring_into_view(int32_t row) override;

 private:
  // The arguments with row and dwo filled from the pointer position.
  runtime::EventArgs under_pointer(const runtime::EventArgs& args) const;

  int display_view_height_ = 0;
};

}  // namespace platform::datawindow
