#include "platform/datawindow/datastore.h"

#include <algorithm>

#include "platform/datawindow/find_expression.h"

namespace platform::datawindow {

DataStore::DataStore(std::vector<ColumnDef> columns) : columns_(std::move(columns)) {}

int DataStore::column_index(std::string_view name) const { return find_column(columns_, name); }

// ---------------------------------------------------------------- rows

int32_t DataStore::InsertRow(int32_t before) {
  if (before != 0 && !valid_row(before)) return -1;
  const int32_t row = before == 0 ? RowCount() + 1 : before;
  Row fresh;
  fresh.cells.resize(columns_.size());
  rows_.insert(rows_.begin() + (row - 1), std::move(fresh));
  notify([&](Observer& o) { o.rows_inserted(row, 1); });
  if (current_ == 0) set_current(1);
  else if (row <= current_) set_current(current_ + 1);
  return row;
}

int32_t DataStore::DeleteRow(int32_t row) {
  if (row == 0) row = current_;
  if (!valid_row(row)) return -1;
  rows_.erase(rows_.begin() + (row - 1));
  notify([&](Observer& o) { o.rows_deleted(row, 1); });
  // The current row stays on its row; when that row went, the row that
  // moved into its place (or the new last row) becomes current.
  if (row < current_) set_current(current_ - 1);
  else set_current(std::min(current_, RowCount()));
  return 1;
}

int32_t DataStore::Reset() {
  rows_.clear();
  notify([](Observer& o) { o.rows_reset(); });
  set_current(0);
  return 1;
}

// ---------------------------------------------------------------- cells

const Value* DataStore::cell(int32_t row, std::string_view column) const {
  const int index = column_index(column);
  if (!valid_row(row) || index < 0) return nullptr;
  return &rows_[row - 1].cells[index];
}

int32_t DataStore::SetItemValue(int32_t row, std::string_view column, const Value& value) {
  const int index = column_index(column);
  if (!valid_row(row) || index < 0) return -1;
  if (!is_null(value) && !fits(value, columns_[index].type)) return -1;
  rows_[row - 1].cells[index] = value;
  notify([&](Observer& o) { o.row_changed(row, index); });
  return 1;
}

int32_t DataStore::SetItem(int32_t row, std::string_view column, std::string_view text) {
  return SetItemValue(row, column, Value(std::string(text)));
}

int32_t DataStore::SetItem(int32_t row, std::string_view column, int64_t number) {
  return SetItemValue(row, column, Value(number));
}

int32_t DataStore::SetItem(int32_t row, std::string_view column, const DateTime& time) {
  return SetItemValue(row, column, Value(time));
}

int32_t DataStore::SetItemNull(int32_t row, std::string_view column) {
  return SetItemValue(row, column, Value());
}

std::string DataStore::GetItemString(int32_t row, std::string_view column) const {
  const Value* v = cell(row, column);
  const auto* text = v ? std::get_if<std::string>(v) : nullptr;
  return text ? *text : std::string();
}

int64_t DataStore::GetItemNumber(int32_t row, std::string_view column) const {
  const Value* v = cell(row, column);
  const auto* number = v ? std::get_if<int64_t>(v) : nullptr;
  return number ? *number : 0;
}

DateTime DataStore::GetItemDateTime(int32_t row, std::string_view column) const {
  const Value* v = cell(row, column);
  const auto* time = v ? std::get_if<DateTime>(v) : nullptr;
  return time ? *time : DateTime{};
}

Value DataStore::GetItemValue(int32_t row, std::string_view column) const {
  const Value* v = cell(row, column);
  return v ? *v : Value();
}

bool DataStore::IsItemNull(int32_t row, std::string_view column) const {
  const Value* v = cell(row, column);
  return !v || is_null(*v);
}

// ---------------------------------------------------------------- current row

void DataStore::set_current(int32_t row) {
  if (row == current_) return;
  current_ = row;
  notify([&](Observer& o) { o.current_row_changed(row); });
}

int32_t DataStore::SetRow(int32_t row) {
  if (!valid_row(row)) return -1;
  set_current(row);
  return 1;
}

int32_t DataStore::ScrollToRow(int32_t row) {
  if (rows_.empty()) return -1;
  row = std::clamp(row, int32_t{1}, RowCount());
  set_current(row);
  bring_into_view(row);
  return 1;
}

// ---------------------------------------------------------------- selection

int32_t DataStore::SelectRow(int32_t row, bool select) {
  if (row < 0 || row > RowCount()) return -1;
  if (row == 0) {
    for (Row& r : rows_) r.selected = select;
    if (!rows_.empty()) notify([&](Observer& o) { o.selection_changed(1, RowCount()); });
    return 1;
  }
  Row& r = rows_[row - 1];
  if (r.selected != select) {
    r.selected = select;
    notify([&](Observer& o) { o.selection_changed(row, row); });
  }
  return 1;
}

bool DataStore::IsSelected(int32_t row) const { return valid_row(row) && rows_[row - 1].selected; }

int32_t DataStore::GetSelectedRow(int32_t after_row) const {
  for (int32_t row = std::max(after_row, int32_t{0}) + 1; row <= RowCount(); ++row)
    if (rows_[row - 1].selected) return row;
  return 0;
}

// ---------------------------------------------------------------- repainting

int32_t DataStore::SetRedraw(bool on) {
  redraw_ = on;
  notify([&](Observer& o) { o.redraw_changed(on); });
  return 1;
}

// ---------------------------------------------------------------- searching

int32_t DataStore::Find(std::string_view expression, int32_t start, int32_t end) const {
  const auto condition = parse_find_expression(expression, columns_);
  if (!condition) return -1;
  if (rows_.empty()) return 0;
  start = std::clamp(start, int32_t{1}, RowCount());
  end = std::clamp(end, int32_t{1}, RowCount());
  const int32_t step = start <= end ? 1 : -1;
  for (int32_t row = start;; row += step) {
    // A condition on a null cell is not met: null never equals anything.
    if (rows_[row - 1].cells[condition->column] == condition->literal &&
        !is_null(condition->literal))
      return row;
    if (row == end) break;
  }
  return 0;
}

// ---------------------------------------------------------------- properties

int32_t DataStore::SetRowFocusIndicator(int kind) {
  if (kind != focus_off && kind != focus_rect && kind != focus_hand) return -1;
  focus_indicator_ = kind;
  return 1;
}

// ---------------------------------------------------------------- views

void DataStore::add_observer(Observer* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void DataStore::remove_observer(Observer* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace platform::datawindow
