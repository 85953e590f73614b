#include "platform/datawindow/sort_order.h"

#include "platform/text/text.h"

namespace platform::datawindow {

namespace {

using text::trim_spaces_and_tabs;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace

int find_column(const std::vector<ColumnDef>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (same_name(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string text_sort_key(std::string_view text) {
  std::string key = platform::text::utf8_to_gb18030_lossy(text);
  // Fold single-byte letters only: the second byte of a two-byte character
  // may look like an ASCII letter and must stay as it is.
  for (std::size_t i = 0; i < key.size();) {
    const auto lead = static_cast<unsigned char>(key[i]);
    if (lead < 0x80) {
      key[i] = ascii_lower(key[i]);
      ++i;
    } else if (i + 1 < key.size() && key[i + 1] >= '0' && key[i + 1] <= '9') {
      i += 4;  // four-byte form
    } else {
      i += 2;
    }
  }
  return key;
}

std::optional<std::vector<SortKey>> parse_sort_order(std::string_view text,
                                                     const std::vector<ColumnDef>& columns) {
  std::vector<SortKey> keys;
  if (trim_spaces_and_tabs(text).empty()) return keys;
  while (true) {
    const auto comma = text.find(',');
    std::string_view item = trim_spaces_and_tabs(text.substr(0, comma));
    SortKey key;
    // "name", "name A" or "name D": the direction is the last word.
    const auto blank = item.find_last_of(" \t");
    std::string_view name = item;
    if (blank != std::string_view::npos) {
      const std::string_view letter = item.substr(blank + 1);
      if (letter == "A" || letter == "a") key.descending = false;
      else if (letter == "D" || letter == "d") key.descending = true;
      else return std::nullopt;
      name = trim_spaces_and_tabs(item.substr(0, blank));
    }
    key.column = find_column(columns, name);
    if (key.column < 0) return std::nullopt;
    keys.push_back(key);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return keys;
}

}  // namespace platform::datawindow
