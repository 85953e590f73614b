#include "platform/datawindow/find_expression.h"

#include <cctype>

#include "platform/datawindow/sort_order.h"

namespace platform::datawindow {

namespace {

using text::is_space_or_tab;

void skip_blanks(std::string_view& s) {
  while (!s.empty() && is_space_or_tab(s.front())) s.remove_prefix(1);
}

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A whole number with an optional sign, in the range of a long cell (64 bits).
std::optional<int64_t> whole_number(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');  // 19 digits cannot overflow 64 bits
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (n > limit) return std::nullopt;
  return negative ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
}

}  // namespace

std::optional<FindCondition> parse_find_expression(std::string_view expression,
                                                   const std::vector<ColumnDef>& columns) {
  std::string_view rest = expression;
  skip_blanks(rest);
  std::size_t name_length = 0;
  while (name_length < rest.size() && is_name_char(rest[name_length])) ++name_length;
  FindCondition condition;
  condition.column = find_column(columns, rest.substr(0, name_length));
  if (name_length == 0 || condition.column < 0) return std::nullopt;
  rest.remove_prefix(name_length);
  skip_blanks(rest);
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  rest.remove_prefix(1);
  skip_blanks(rest);
  while (!rest.empty() && is_space_or_tab(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;

  const ColumnType type = columns[condition.column].type;
  const char quote = rest.front();
  if (quote == '\'' || quote == '"') {
    // After trimming, the closing quote must be the last character, so the
    // literal is everything from the opening quote to the last quote.
    if (rest.size() < 2 || rest.back() != quote || type != ColumnType::text) return std::nullopt;
    condition.literal = std::string(rest.substr(1, rest.size() - 2));
    return condition;
  }
  const auto number = whole_number(rest);
  if (!number || type != ColumnType::long_number) return std::nullopt;
  condition.literal = *number;
  return condition;
}

}  // namespace platform::datawindow
