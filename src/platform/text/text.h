// The runtime's small text rules, kept in one place for every window:
// blanks, numbers, case, positions and substrings, date-times, and the
// GB18030 form used at the edges (files, FTP names on servers without UTF-8).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Removes the space character (only) at both ends.
std::string trim_blanks(std::string_view s);
std::string trim_left_blanks(std::string_view s);
std::string trim_right_blanks(std::string_view s);

// Parsers of files and expressions treat spaces and tabs alike (unlike the
// runtime's blanks above). Both are safe to strip from GB18030 bytes too:
// neither occurs inside a multi-byte character.
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
std::string_view trim_spaces_and_tabs(std::string_view s);

// Text to number: optional blanks, an optional sign and decimal digits.
// Empty, non-numeric or out-of-range text gives 0.
int16_t to_integer(std::string_view s);
int32_t to_long(std::string_view s);
int64_t to_longlong(std::string_view s);
bool is_number(std::string_view s);

// ASCII letters only; every other byte (CJK included) stays as it is.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Positions count bytes from 1; 0 means "not found".
int64_t pos(std::string_view s, std::string_view search, int64_t start = 1);
// Substrings by 1-based byte position; out-of-range arguments give what
// the runtime gives: the empty text, or the part that exists.
std::string mid(std::string_view s, int64_t start, int64_t length = -1);
std::string left(std::string_view s, int64_t n);
std::string right(std::string_view s, int64_t n);

// A date with a time of day to the second.
struct DateTime {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// "yyyy.mm.dd hh:mm:ss"
std::string format_datetime(const DateTime& dt);
// The same text appended to out.
void append_datetime(std::string& out, const DateTime& dt);
// Accepts "yyyy.mm.dd hh:mm:ss" (also "-" or "/" between the date fields
// and a missing time); nullopt for anything that is not a valid date.
std::optional<DateTime> parse_datetime(std::string_view s);
bool is_valid_date(int year, int month, int day);

// GB18030 at the edges. GB18030 maps every Unicode character, so the only
// failures are malformed input bytes.
std::optional<std::string> utf8_to_gb18030(std::string_view utf8);
std::optional<std::string> gb18030_to_utf8(std::string_view gb);
// Lenient forms for display and file reading: malformed bytes become U+FFFD
// (to UTF-8) or "?" (to GB18030).
std::string gb18030_to_utf8_lossy(std::string_view gb);
std::string utf8_to_gb18030_lossy(std::string_view utf8);
bool is_valid_utf8(std::string_view s);
// Byte length of the code-page form of a UTF-8 text (what the platform's
// fixed buffers and 16-bit lengths count).
std::size_t cp936_length(std::string_view utf8);

}  // namespace platform::text
