// The Find of a file pane, with the expressions the windows build from
// names a server sends ("filename = '" + name + "'") and with any text.
//
// Promises checked: any name in that expression is looked for exactly as
// it is (no quote, blank or operator in a name changes the search), and
// Find gives the first row of that name; for any expression Find gives -1
// exactly when it is not understood, and otherwise the first row in the
// range, searched in its direction, whose cell equals the literal, or 0.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "check.h"
#include "platform/datawindow/d_display_file.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/find_expression.h"

using namespace platform::datawindow;

namespace {

// The first row in start..end (either direction, cut to the rows) whose
// cell equals the literal; null cells never match.
int32_t expected_row(const DataStore& rows, const FindCondition& condition, int32_t start, int32_t end) {
  if (rows.RowCount() == 0) return 0;
  start = std::clamp(start, int32_t{1}, rows.RowCount());
  end = std::clamp(end, int32_t{1}, rows.RowCount());
  const int32_t step = start <= end ? 1 : -1;
  const std::string& column = rows.columns()[condition.column].name;
  for (int32_t row = start;; row += step) {
    const Value cell = rows.GetItemValue(row, column);
    if (!is_null(cell) && cell == condition.literal) return row;
    if (row == end) return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  DataWindow pane(d_display_file());

  const std::string name = input.ConsumeRandomLengthString(64);
  const int rows = input.ConsumeIntegralInRange(0, 8);
  const int name_row = input.ConsumeIntegralInRange(0, 8);  // where the name itself is a row, if at all
  for (int i = 0; i < rows; ++i) {
    const int32_t row = pane.InsertRow(0);
    pane.SetItem(row, "filename", i == name_row ? name : input.ConsumeRandomLengthString(16));
    if (input.ConsumeBool()) pane.SetItem(row, "filesize", input.ConsumeIntegral<int32_t>());
  }

  // The windows' own expression.
  {
    const std::string expression = "filename = '" + name + "'";
    const auto condition = parse_find_expression(expression, pane.columns());
    FUZZ_CHECK(condition.has_value());
    FUZZ_CHECK(condition->column == 0);
    FUZZ_CHECK(std::holds_alternative<std::string>(condition->literal));
    FUZZ_CHECK(std::get<std::string>(condition->literal) == name);
    int32_t first = 0;
    for (int32_t row = 1; row <= pane.RowCount() && first == 0; ++row) {
      if (!pane.IsItemNull(row, "filename") && pane.GetItemString(row, "filename") == name) first = row;
    }
    FUZZ_CHECK(pane.Find(expression, 1, pane.RowCount()) == first);
    if (name_row < rows) FUZZ_CHECK(first != 0 && first <= name_row + 1);
  }

  // Any expression, any range.
  {
    const int32_t start = input.ConsumeIntegral<int32_t>();
    const int32_t end = input.ConsumeIntegral<int32_t>();
    const std::string expression = input.ConsumeRemainingBytesAsString();
    const auto condition = parse_find_expression(expression, pane.columns());
    const int32_t found = pane.Find(expression, start, end);
    if (!condition) {
      FUZZ_CHECK(found == -1);
    } else {
      FUZZ_CHECK(condition->column >= 0 && condition->column < static_cast<int>(pane.columns().size()));
      FUZZ_CHECK(found == expected_row(pane, *condition, start, end));
    }
  }
  return 0;
}
