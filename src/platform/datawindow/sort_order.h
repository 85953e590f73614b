// The sort order text of the list: "filesize A, filename A" or
// "filesize,filename" (ascending when the letter is missing).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

namespace platform::datawindow {

struct SortKey {
  int column = 0;  // 0-based index into the list's columns
  bool descending = false;
};

// nullopt when the text names an unknown column or a letter other than
// A or D. An empty text (or blanks only) gives no keys: no sort order.
std::optional<std::vector<SortKey>> parse_sort_order(std::string_view text,
                                                     const std::vector<ColumnDef>& columns);

// Index of a column by name, ignoring ASCII case; -1 when unknown.
int find_column(const std::vector<ColumnDef>& columns, std::string_view name);

// What texts are ordered by: the GB18030 form (the Chinese system's code
// page order, which puts common characters in pinyin order) with ASCII
// letters folded to lower case.
std::string text_sort_key(std::string_view text);

}  // namespace platform::datawindow
