// The text rules applied to outside text: GB18030 and UTF-8 conversion of
// names and file contents, numbers and date-times read from files.
//
// Promises checked: valid UTF-8 converts to GB18030 and back to the same
// text, and only valid UTF-8 converts; GB18030 that converts gives valid
// UTF-8 that converts back to the same bytes; the lossy forms always give
// valid UTF-8, and cp936_length counts the lossy GB18030 form; a parsed
// date-time is a valid one that formats and parses back to itself; numbers
// read from text stay in range and agree with is_number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "platform/text/text.h"

using namespace platform::text;

namespace {

void check_conversions(std::string_view bytes) {
  const bool valid = is_valid_utf8(bytes);
  const auto gb = utf8_to_gb18030(bytes);
  FUZZ_CHECK(gb.has_value() == valid);
  if (gb) {
    const auto back = gb18030_to_utf8(*gb);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == bytes);
    FUZZ_CHECK(utf8_to_gb18030_lossy(bytes) == *gb);
    FUZZ_CHECK(cp936_length(bytes) == gb->size());
  } else {
    FUZZ_CHECK(cp936_length(bytes) == utf8_to_gb18030_lossy(bytes).size());
  }

  // The same bytes read as GB18030.
  if (const auto utf8 = gb18030_to_utf8(bytes)) {
    FUZZ_CHECK(is_valid_utf8(*utf8));
    const auto again = utf8_to_gb18030(*utf8);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == bytes);
    FUZZ_CHECK(gb18030_to_utf8_lossy(bytes) == *utf8);
  }
  FUZZ_CHECK(is_valid_utf8(gb18030_to_utf8_lossy(bytes)));
  // The lossy GB18030 form reads back.
  FUZZ_CHECK(gb18030_to_utf8(utf8_to_gb18030_lossy(bytes)).has_value());
}

void check_numbers(std::string_view bytes) {
  const int64_t n = to_longlong(bytes);
  FUZZ_CHECK(is_number(bytes) || n == 0);
  const int32_t l = to_long(bytes);
  FUZZ_CHECK(l == 0 || l == n);
  const int16_t i = to_integer(bytes);
  FUZZ_CHECK(i == 0 || i == n);
}

void check_datetime(std::string_view bytes) {
  const auto dt = parse_datetime(bytes);
  if (!dt) return;
  FUZZ_CHECK(is_valid_date(dt->year, dt->month, dt->day));
  FUZZ_CHECK(dt->hour >= 0 && dt->hour <= 23 && dt->minute >= 0 && dt->minute <= 59 && dt->second >= 0 &&
             dt->second <= 59);
  FUZZ_CHECK(parse_datetime(format_datetime(*dt)) == dt);
}

void check_blanks(std::string_view bytes) {
  const std::string t = trim_blanks(bytes);
  FUZZ_CHECK(t.empty() || (t.front() != ' ' && t.back() != ' '));
  FUZZ_CHECK(std::string_view(bytes).find(t) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_conversions(bytes);
  check_numbers(bytes);
  check_datetime(bytes);
  check_blanks(bytes);
  return 0;
}
