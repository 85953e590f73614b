// The rows of a list control: typed columns, the current row, the
// selection, the sort order and the searches, with the operation names and
// results of the runtime's list control so the windows' scripts read as
// they are written. Rows and columns are numbered from 1 (the runtime's
// row numbers); 0 and negative numbers are the neutral or error results.
// Nothing here throws; nothing here draws (a view listens as an Observer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/observer.h"
#include "platform/datawindow/sort_order.h"
#include "platform/datawindow/value.h"

namespace platform::datawindow {

// Kinds of the current-row marker.
enum RowFocusIndicator : int { focus_off = 0, focus_rect = 1, focus_hand = 2 };

class DataStore {
 public:
  explicit DataStore(std::vector<ColumnDef> columns);
  virtual ~DataStore() = default;
  DataStore(const DataStore&) = delete;
  DataStore& operator=(const DataStore&) = delete;

  const std::vector<ColumnDef>& columns() const { return columns_; }
  // 0-based index of a column (ASCII case ignored), -1 when unknown.
  int column_index(std::string_view name) const;

  // --- rows
  // 0 appends; 1..RowCount() inserts before that row. The new row is empty
  // (every cell null) and unselected. Returns its number, -1 for a bad row.
  int32_t InsertRow(int32_t before);
  // Removes a row (0: the current row); the rows below move up. 1 or -1.
  int32_t DeleteRow(int32_t row);
  // Removes every row. Returns 1.
  int32_t Reset();
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }

  // --- cells; 1 on success, -1 for a bad row, an unknown column or a value
  // of the wrong kind (nothing changes then).
  int32_t SetItem(int32_t row, std::string_view column, std::string_view text);
  int32_t SetItem(int32_t row, std::string_view column, int64_t number);
  int32_t SetItem(int32_t row, std::string_view column, const DateTime& time);
  int32_t SetItemNull(int32_t row, std::string_view column);
  int32_t SetItemValue(int32_t row, std::string_view column, const Value& value);
  // Neutral results ("", 0, DateTime{}) for null cells, bad rows, unknown
  // columns and columns of another kind.
  std::string GetItemString(int32_t row, std::string_view column) const;
  int64_t GetItemNumber(int32_t row, std::string_view column) const;
  DateTime GetItemDateTime(int32_t row, std::string_view column) const;
  // The cell as it is; null (monostate) for bad rows and unknown columns.
  Value GetItemValue(int32_t row, std::string_view column) const;
  bool IsItemNull(int32_t row, std::string_view column) const;

  // --- current row: 0 only when there are no rows. It follows its row
  // through inserts, deletes and sorts; the first row inserted into an
  // empty list becomes current.
  int32_t GetRow() const { return current_; }
  // 1, or -1 for a row that does not exist (nothing changes then).
  int32_t SetRow(int32_t row);
  // Makes the row current and brings it into view; a row before the first
  // or after the last goes to the first or the last. -1 when empty.
  int32_t ScrollToRow(int32_t row);

  // --- selection
  // Selects (true) or deselects (false) a row; 0 stands for every row. A
  // row below 0 or after the last changes nothing and gives -1.
  int32_t SelectRow(int32_t row, bool select);
  bool IsSelected(int32_t row) const;
  // The first selected row after the given row, 0 when there is none.
  int32_t GetSelectedRow(int32_t after_row) const;

  // --- repainting: false suspends it, true resumes it (a flag, not a
  // counter, as the runtime has it) and the view repaints.
  int32_t SetRedraw(bool on);
  bool IsRedrawOn() const { return redraw_; }

  // --- sorting. SetSort gives 1, or -1 for an unknown column or a bad
  // direction letter (the old order stays). Sort is stable, keeps every
  // row's selection and keeps the current row on its row. Nulls come
  // first ascending, last descending. Texts compare in the code page
  // order of the Chinese system (GB18030), ignoring ASCII case, then by
  // their exact bytes.
  int32_t SetSort(std::string_view order);
  int32_t Sort();

  // --- searching: the first row from start to end (backwards when start
  // is after end) whose cell matches the condition (see find_expression.h),
  // 0 when none matches, -1 for an expression that is not a condition it
  // understands. The range is limited to the rows that exist.
  int32_t Find(std::string_view expression, int32_t start, int32_t end) const;

  // --- properties. Read-only stops the person from editing cells; the
  // program's SetItem still works, as in the runtime.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool IsReadOnly() const { return read_only_; }
  // 1, or -1 for a kind other than 0, 1 and 2.
  int32_t SetRowFocusIndicator(int kind);
  int RowFocusIndicatorKind() const { return focus_indicator_; }

  // --- views; not owned, each must be removed before it goes away.
  void add_observer(Observer* observer);
  void remove_observer(Observer* observer);

 protected:
  // Scrolling belongs to whoever shows the rows.
  virtual void bring_into_view(int32_t /*row*/) {}
  template <typename F>
  void notify(F&& f) {
    for (Observer* o : observers_) f(*o);
  }

 private:
  struct Row {
    std::vector<Value> cells;
    bool selected = false;
  };
  bool valid_row(int32_t row) const { return row >= 1 && row <= RowCount(); }
  // The cell, or nullptr for a bad row or column.
  const Value* cell(int32_t row, std::string_view column) const;
  void set_current(int32_t row);

  std::vector<ColumnDef> columns_;
  std::vector<Row> rows_;
  std::vector<SortKey> sort_keys_;
  std::vector<Observer*> observers_;
  int32_t current_ = 0;
  bool redraw_ = true;
  bool read_only_ = false;
  int focus_indicator_ = focus_off;
};

}  // namespace platform::datawindow
