// Unix-style LIST lines, as "ls -l" writes them:
//   drwxr-xr-x   2 user     group        4096 Jan  1 12:00 name
//   -rw-r--r--   1 1000     1000       123456 Mar  3  2021 name with blanks
//   lrwxrwxrwx   1 root     root            7 Jan  1 12:00 link -> target
//   crw-rw-rw-   1 root     root       1,   3 Jan  1 12:00 null
//   -rw-r--r--   1 user     group          12 2026-01-02 15:04 iso-dated
// The columns between the permissions and the size vary between servers
// (no group, no link count), so the parser anchors on the date: a month
// name, a day and a time or year, right after a number (the size).
#include <array>

#include "platform/wininet/file_time.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/whole_number.h"

namespace platform::wininet {

namespace {

struct Token {
  std::string_view text;
  std::size_t end = 0;  // offset just past the token in the line
};

// The tokens go into a buffer that each thread keeps from line to line, so
// a listing does not allocate for every line.
const std::vector<Token>& split_tokens(std::string_view line) {
  thread_local std::vector<Token> tokens;
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back({line.substr(start, i - start), i});
  }
  return tokens;
}

bool permissions_token(std::string_view t) {
  if (t.size() < 10) return false;
  if (std::string_view("-dlbcpsDn").find(t[0]) == std::string_view::npos) return false;
  for (std::size_t i = 1; i < 10; ++i) {
    if (std::string_view("rwxsStTlL-").find(t[i]) == std::string_view::npos) return false;
  }
  // ACL and security-context markers some systems append.
  return t.size() == 10 || (t.size() == 11 && (t[10] == '+' || t[10] == '.' || t[10] == '@'));
}

int month_number(std::string_view t) {
  static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  if (t.size() != 3) return 0;
  for (std::size_t m = 0; m < names.size(); ++m) {
    bool same = true;
    for (std::size_t k = 0; k < 3; ++k) {
      char c = t[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != names[m][k]) same = false;
    }
    if (same) return static_cast<int>(m) + 1;
  }
  return 0;
}

// "12:00" or "1:05" (optionally ":30" seconds).
bool parse_clock(std::string_view t, int& hour, int& minute, int& second) {
  const std::size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
  auto h = whole_number<int>(t.substr(0, colon));
  std::string_view rest = t.substr(colon + 1);
  std::string_view sec;
  if (const std::size_t c2 = rest.find(':'); c2 != std::string_view::npos) {
    sec = rest.substr(c2 + 1);
    rest = rest.substr(0, c2);
  }
  auto m = whole_number<int>(rest);
  if (!h || !m || rest.size() != 2 || *h > 23 || *m > 59) return false;
  second = 0;
  if (!sec.empty()) {
    auto s = whole_number<int>(sec);
    if (!s || sec.size() != 2 || *s > 59) return false;
    second = *s;
  }
  hour = *h;
  minute = *m;
  return true;
}

// "2026-01-02"
bool parse_iso_date(std::string_view t, int& year, int& month, int& day) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  auto y = whole_number<int>(t.substr(0, 4));
  auto m = whole_number<int>(t.substr(5, 2));
  auto d = whole_number<int>(t.substr(8, 2));
  if (!y || !m || !d) return false;
  year = *y;
  month = *m;
  day = *d;
  return text::is_valid_date(year, month, day);
}

// The most recent year in which month/day/time is not more than a day
// after now (tries back far enough to reach a 29 February).
std::optional<uint64_t> recent_past(int month, int day, int hour, int minute, const text::DateTime& now) {
  const auto now_ticks = file_time_from_datetime(now);
  if (!now_ticks) return std::nullopt;
  const uint64_t limit = *now_ticks + 86400 * kTicksPerSecond;
  for (int year = now.year; year >= now.year - 8; --year) {
    auto t = file_time_from_datetime({year, month, day, hour, minute, 0});
    if (t && *t <= limit) return t;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ListingEntry> parse_unix_line(std::string_view line, const text::DateTime& now_utc) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<Token>& tokens = split_tokens(line);
  if (tokens.size() < 6 || !permissions_token(tokens[0].text)) return std::nullopt;
  const char kind = tokens[0].text[0];

  for (std::size_t i = 2; i + 1 < tokens.size(); ++i) {
    ListingEntry entry;
    std::size_t date_end = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool have_year = false;

    if (i + 2 < tokens.size() && (month = month_number(tokens[i].text)) != 0) {
      auto d = whole_number<int>(tokens[i + 1].text);
      if (!d || *d < 1 || *d > 31) continue;
      day = *d;
      const std::string_view third = tokens[i + 2].text;
      if (third.size() == 4 && whole_number<int>(third)) {
        year = *whole_number<int>(third);
        have_year = true;
      } else if (!parse_clock(third, hour, minute, second)) {
        continue;
      }
      date_end = tokens[i + 2].end;
    } else if (i + 1 < tokens.size() && parse_iso_date(tokens[i].text, year, month, day) &&
               parse_clock(tokens[i + 1].text, hour, minute, second)) {
      have_year = true;
      date_end = tokens[i + 1].end;
    } else {
      continue;
    }

    // The size stands right before the date; device files show "major, minor".
    std::string_view size_text = tokens[i - 1].text;
    if (kind == 'b' || kind == 'c') {
      entry.size = 0;
    } else if (auto size = whole_number<uint64_t>(size_text)) {
      entry.size = *size;
    } else {
      continue;
    }

    // The name starts after exactly one separator, so leading blanks of a
    // name survive.
    if (date_end + 1 >= line.size()) return std::nullopt;
    std::string_view name = line.substr(date_end + 1);
    if (kind == 'l') {
      entry.is_link = true;
      if (const std::size_t arrow = name.find(" -> "); arrow != std::string_view::npos) {
        name = name.substr(0, arrow);
      }
    }
    entry.name = std::string(name);
    if (!is_safe_raw_name(entry.name)) return std::nullopt;

    entry.is_folder = kind == 'd';
    if (entry.is_folder) entry.size = 0;
    entry.modified = have_year ? file_time_from_datetime({year, month, day, hour, minute, second})
                               : recent_past(month, day, hour, minute, now_utc);
    if (!entry.modified) return std::nullopt;
    return entry;
  }
  return std::nullopt;
}

}  // namespace platform::wininet
