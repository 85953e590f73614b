// What a view of a list is told about changes, so it can repaint only
// what changed. Rows are numbered from 1, as the list numbers them.
#pragma once

#include <cstdint>

namespace platform::datawindow {

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void rows_inserted(int32_t /*first_row*/, int32_t /*count*/) {}
  virtual void rows_deleted(int32_t /*first_row*/, int32_t /*count*/) {}
  virtual void rows_reset() {}
  // A cell was set; column is the 0-based column index.
  virtual void row_changed(int32_t /*row*/, int /*column*/) {}
  // The selection of some rows between first_row and last_row changed.
  virtual void selection_changed(int32_t /*first_row*/, int32_t /*last_row*/) {}
  virtual void rows_sorted() {}
  virtual void current_row_changed(int32_t /*row*/) {}
  // The first row shown at the top of the list moved (scrolling).
  virtual void top_row_changed(int32_t /*row*/) {}
  // Repainting was suspended (false) or resumed (true); a view repaints
  // everything when it is resumed.
  virtual void redraw_changed(bool /*on*/) {}
};

}  // namespace platform::datawindow
