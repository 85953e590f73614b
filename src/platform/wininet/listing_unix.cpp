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
#include <cstdint>
#include <cstring>

#include "platform/wininet/file_time.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/whole_number.h"

namespace platform::wininet {

namespace {

// The blank-separated tokens of a line, split only as far as the parser
// asks: the date is found within the first few, so the name after it (often
// several tokens) is never split. The parser reads no token more than four
// before the last one split, so only the last eight are kept, on the stack.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line) {}

  // The line has more than k tokens.
  bool has(std::size_t k) {
    while (count_ <= k && next_ < line_.size()) split_one();
    return count_ > k;
  }
  // Token k, once has(k), while fewer than kKept tokens were split after it.
  std::string_view text(std::size_t k) const {
    return line_.substr(start_[k % kKept], end_[k % kKept] - start_[k % kKept]);
  }
  // The offset just past token k in the line.
  std::size_t end(std::size_t k) const { return end_[k % kKept]; }

 private:
  static constexpr std::size_t kKept = 8;

  static bool eight_blanks(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word == 0x2020202020202020u;
  }

  void split_one() {
    std::size_t i = next_;
    // Servers pad their columns with long runs of blanks: eight at a time.
    while (i + 8 <= line_.size() && eight_blanks(line_.data() + i)) i += 8;
    while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line_.size() && line_[i] != ' ' && line_[i] != '\t') ++i;
    if (i > start) {
      start_[count_ % kKept] = start;
      end_[count_ % kKept] = i;
      ++count_;
    }
    next_ = i;
  }

  std::string_view line_;
  // Only the slots of tokens split so far are read, so they start unset
  // (this runs for every line of a listing).
  std::size_t start_[kKept];
  std::size_t end_[kKept];
  std::size_t count_ = 0;  // tokens split so far
  std::size_t next_ = 0;   // where splitting goes on
};

bool is_type_char(char c) {
  switch (c) {
    case '-': case 'd': case 'l': case 'b': case 'c': case 'p': case 's': case 'D': case 'n':
      return true;
    default:
      return false;
  }
}

bool is_mode_char(char c) {
  switch (c) {
    case 'r': case 'w': case 'x': case 's': case 'S': case 't': case 'T': case 'l': case 'L': case '-':
      return true;
    default:
      return false;
  }
}

bool permissions_token(std::string_view t) {
  if (t.size() < 10) return false;
  if (!is_type_char(t[0])) return false;
  for (std::size_t i = 1; i < 10; ++i) {
    if (!is_mode_char(t[i])) return false;
  }
  // ACL and security-context markers some systems append.
  return t.size() == 10 || (t.size() == 11 && (t[10] == '+' || t[10] == '.' || t[10] == '@'));
}

int month_number(std::string_view t) {
  static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  if (t.size() != 3) return 0;
  // Lower-cased once, not once for every month tried.
  std::array<char, 3> lower{};
  for (std::size_t k = 0; k < 3; ++k) {
    const char c = t[k];
    lower[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (std::size_t m = 0; m < names.size(); ++m) {
    if (names[m][0] == lower[0] && names[m][1] == lower[1] && names[m][2] == lower[2]) {
      return static_cast<int>(m) + 1;
    }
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

// The latest instant a date without a year may stand for: a day after now.
// Every line of a listing has the same now, so the last one is kept.
std::optional<uint64_t> recent_limit(const text::DateTime& now) {
  thread_local text::DateTime cached_now;
  thread_local std::optional<uint64_t> cached_limit;
  thread_local bool cached = false;
  if (!cached || !(cached_now == now)) {
    const auto now_ticks = file_time_from_datetime(now);
    cached_limit = now_ticks ? std::optional<uint64_t>(*now_ticks + 86400 * kTicksPerSecond) : std::nullopt;
    cached_now = now;
    cached = true;
  }
  return cached_limit;
}

// The most recent year in which month/day/time is not more than a day
// after now (tries back far enough to reach a 29 February).
std::optional<uint64_t> recent_past(int month, int day, int hour, int minute, const text::DateTime& now) {
  const auto limit = recent_limit(now);
  if (!limit) return std::nullopt;
  for (int year = now.year; year >= now.year - 8; --year) {
    auto t = file_time_from_datetime({year, month, day, hour, minute, 0});
    if (t && *t <= *limit) return t;
  }
  return std::nullopt;
}

}  // namespace

bool parse_unix_line(std::string_view line, const text::DateTime& now_utc, ListingEntry& entry) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  Tokens tokens(line);
  if (!tokens.has(0) || !permissions_token(tokens.text(0))) return false;
  const char kind = tokens.text(0)[0];
  if (!tokens.has(5)) return false;

  for (std::size_t i = 2; tokens.has(i + 1); ++i) {
    uint64_t size = 0;
    std::size_t date_end = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool have_year = false;

    if (tokens.has(i + 2) && (month = month_number(tokens.text(i))) != 0) {
      auto d = whole_number<int>(tokens.text(i + 1));
      if (!d || *d < 1 || *d > 31) continue;
      day = *d;
      const std::string_view third = tokens.text(i + 2);
      if (auto y = third.size() == 4 ? whole_number<int>(third) : std::nullopt) {
        year = *y;
        have_year = true;
      } else if (!parse_clock(third, hour, minute, second)) {
        continue;
      }
      date_end = tokens.end(i + 2);
    } else if (parse_iso_date(tokens.text(i), year, month, day) &&
               parse_clock(tokens.text(i + 1), hour, minute, second)) {
      have_year = true;
      date_end = tokens.end(i + 1);
    } else {
      continue;
    }

    // The size stands right before the date; device files show "major, minor".
    if (kind != 'b' && kind != 'c') {
      auto parsed = whole_number<uint64_t>(tokens.text(i - 1));
      if (!parsed) continue;
      size = *parsed;
    }

    // The name starts after exactly one separator, so leading blanks of a
    // name survive.
    if (date_end + 1 >= line.size()) return false;
    std::string_view name = line.substr(date_end + 1);
    if (kind == 'l') {
      if (const std::size_t arrow = name.find(" -> "); arrow != std::string_view::npos) {
        name = name.substr(0, arrow);
      }
    }
    if (!is_safe_raw_name(name)) return false;

    const auto modified = have_year ? file_time_from_datetime({year, month, day, hour, minute, second})
                                    : recent_past(month, day, hour, minute, now_utc);
    if (!modified) return false;
    entry.name.assign(name);  // keeps the buffer of the reader's last entry
    entry.is_folder = kind == 'd';
    entry.size = entry.is_folder ? 0 : size;
    entry.modified = modified;
    entry.modified_is_utc = false;
    entry.is_link = kind == 'l';
    return true;
  }
  return false;
}

std::optional<ListingEntry> parse_unix_line(std::string_view line, const text::DateTime& now_utc) {
  ListingEntry entry;
  if (!parse_unix_line(line, now_utc, entry)) return std::nullopt;
  return entry;
}

}  // namespace platform::wininet
