// DOS/IIS-style LIST lines:
//   01-02-26  03:04PM       <DIR>          folder name
//   01-02-2026  15:04             1234 file name
// Month first, then day and a two- or four-digit year, then the time, the
// size or <DIR>, and the name, which may begin or end with blanks of its own.
//
// Which blanks before the name are padding is told by the layout. A size is
// right-aligned in every DOS layout and one blank separates it from the
// name. IIS puts the name at a fixed column, 22 after the end of the time
// (one blank, a field of 20 columns, one blank), with <DIR> at the field's
// 7th column (or right-aligned like a size) and blanks up to the name's
// column. Servers with other widths pad <DIR> in ways of their own, so
// outside the IIS layout every blank after <DIR> counts as padding.
#include "platform/wininet/file_time.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/whole_number.h"

namespace platform::wininet {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The IIS layout, in columns after the end of the time.
constexpr std::size_t kIisDirColumn = 7;
constexpr std::size_t kIisNameColumn = 22;

// Where `part`, a view into `line`, begins in it.
std::size_t offset_in(std::string_view line, std::string_view part) {
  return static_cast<std::size_t>(part.data() - line.data());
}

bool only_spaces(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Cuts the next blank-separated word off the front of s.
std::string_view next_word(std::string_view& s) {
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  std::size_t j = i;
  while (j < s.size() && !blank(s[j])) ++j;
  std::string_view word = s.substr(i, j - i);
  s.remove_prefix(j);
  return word;
}

// A date's or a time's part: at most four digits.
std::optional<int> small_number(std::string_view s) {
  if (s.size() > 4) return std::nullopt;
  return whole_number<int>(s);
}

bool parse_date(std::string_view t, int& year, int& month, int& day) {
  if (t.size() != 8 && t.size() != 10) return false;
  const char sep = t[2];
  if ((sep != '-' && sep != '/' && sep != '.') || t[5] != sep) return false;
  auto m = small_number(t.substr(0, 2));
  auto d = small_number(t.substr(3, 2));
  auto y = small_number(t.substr(6));
  if (!m || !d || !y) return false;
  year = t.size() == 8 ? (*y < 70 ? 2000 + *y : 1900 + *y) : *y;
  month = *m;
  day = *d;
  return text::is_valid_date(year, month, day);
}

// "03:04PM", "03:04 PM" (suffix passed separately) or "15:04".
bool parse_time(std::string_view t, std::string_view suffix, int& hour, int& minute) {
  if (t.size() >= 2 && (t.back() == 'M' || t.back() == 'm')) {
    suffix = t.substr(t.size() - 2);
    t.remove_suffix(2);
  }
  const std::size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() - colon != 3) return false;
  auto h = small_number(t.substr(0, colon));
  auto m = small_number(t.substr(colon + 1));
  if (!h || !m || *m > 59) return false;
  hour = *h;
  minute = *m;
  if (suffix.empty()) return hour <= 23;
  if (hour < 1 || hour > 12) return false;
  const char ap = suffix[0] == 'p' || suffix[0] == 'P' ? 'P' : (suffix[0] == 'a' || suffix[0] == 'A') ? 'A' : 0;
  if (ap == 0 || (suffix[1] != 'M' && suffix[1] != 'm')) return false;
  if (hour == 12) hour = 0;
  if (ap == 'P') hour += 12;
  return true;
}

// "1234" or "1,234".
std::optional<uint64_t> parse_size(std::string_view t) {
  uint64_t value = 0;
  bool any = false;
  for (char c : t) {
    if (c == ',') continue;
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    any = true;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ListingEntry> parse_dos_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = line;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!parse_date(next_word(rest), year, month, day)) return std::nullopt;

  std::string_view time = next_word(rest);
  std::string_view suffix;
  {
    std::string_view peek = rest;
    const std::string_view word = next_word(peek);
    if (word.size() == 2 && (word == "AM" || word == "PM" || word == "am" || word == "pm")) {
      suffix = word;
      rest = peek;
    }
  }
  if (!parse_time(time, suffix, hour, minute)) return std::nullopt;
  const std::size_t time_end = offset_in(line, rest);

  ListingEntry entry;
  const std::string_view kind = next_word(rest);
  if (kind == "<DIR>" || kind == "<dir>") {
    entry.is_folder = true;
  } else if (auto size = parse_size(kind)) {
    entry.size = *size;
  } else {
    return std::nullopt;
  }
  const std::size_t kind_start = offset_in(line, kind);
  const std::size_t kind_end = kind_start + kind.size();
  if (kind_end >= line.size() || !blank(line[kind_end])) return std::nullopt;

  std::size_t name_start = kind_end + 1;
  if (entry.is_folder) {
    const std::size_t column = time_end + kIisNameColumn;
    const bool iis_layout = (kind_start == time_end + kIisDirColumn || kind_end + 1 == column) &&
                            kind_end < column && column <= line.size() &&
                            only_spaces(line.substr(kind_end, column - kind_end));
    if (iis_layout) {
      name_start = column;
    } else {
      while (name_start < line.size() && blank(line[name_start])) ++name_start;
    }
  }
  entry.name = std::string(line.substr(name_start));
  if (!is_safe_raw_name(entry.name)) return std::nullopt;
  entry.modified = file_time_from_datetime({year, month, day, hour, minute, 0});
  if (!entry.modified) return std::nullopt;
  return entry;
}

}  // namespace platform::wininet
