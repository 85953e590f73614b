// Column kinds and cell values of the list control's rows.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/text/text.h"

namespace platform::datawindow {

using platform::text::DateTime;

enum class ColumnType { text, long_number, date_time };

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::text;
};

// One cell: null (monostate), or a value of its column's kind. A long
// column holds 64 bits, so that a file size beyond 2 GiB stays whole; every
// 32-bit value is kept as it is.
using Value = std::variant<std::monostate, std::string, int64_t, DateTime>;

inline bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Whether a non-null value may be stored in a column of the given kind.
inline bool fits(const Value& v, ColumnType type) {
  switch (type) {
    case ColumnType::text: return std::holds_alternative<std::string>(v);
    case ColumnType::long_number: return std::holds_alternative<int64_t>(v);
    case ColumnType::date_time: return std::holds_alternative<DateTime>(v);
  }
  return false;
}

}  // namespace platform::datawindow
