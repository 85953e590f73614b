#include "platform/kernel32/file_time.h"

#include <cstdint>

namespace platform::kernel32 {
namespace {

constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

struct CivilDate {
  int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's method).
CivilDate civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The inverse: days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::optional<uint64_t> file_time_from_datetime(const text::DateTime& t) {
  if (t.year < 1601 || t.year > 30000 || !text::is_valid_date(t.year, t.month, t.day)) return std::nullopt;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) return std::nullopt;
  const int64_t days = days_from_civil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  const int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second + kSecondsFrom1601To1970;
  return static_cast<uint64_t>(seconds) * kTicksPerSecond;
}

std::optional<SystemTime> file_time_to_system_time(uint64_t file_time) {
  if (file_time >> 63) return std::nullopt;
  const auto seconds_since_1601 = static_cast<int64_t>(file_time / kTicksPerSecond);
  const auto milliseconds = static_cast<int16_t>(file_time % kTicksPerSecond / 10'000);
  const int64_t days_since_1601 = seconds_since_1601 / 86400;
  const int64_t second_of_day = seconds_since_1601 % 86400;
  const CivilDate date = civil_from_days(days_since_1601 - kSecondsFrom1601To1970 / 86400);

  SystemTime st;
  st.year = static_cast<int16_t>(date.year);
  st.month = static_cast<int16_t>(date.month);
  st.day = static_cast<int16_t>(date.day);
  st.day_of_week = static_cast<int16_t>((days_since_1601 + 1) % 7);  // 1601-01-01 was a Monday
  st.hour = static_cast<int16_t>(second_of_day / 3600);
  st.minute = static_cast<int16_t>(second_of_day / 60 % 60);
  st.second = static_cast<int16_t>(second_of_day % 60);
  st.milliseconds = milliseconds;
  return st;
}

uint64_t file_time_from_unix(int64_t seconds, int64_t nanoseconds) {
  const int64_t since_1601 = seconds + kSecondsFrom1601To1970;
  if (since_1601 < 0 || (since_1601 == 0 && nanoseconds < 0)) return 0;
  constexpr int64_t kLastSecond = INT64_MAX / static_cast<int64_t>(kTicksPerSecond) - 1;
  if (since_1601 > kLastSecond) return static_cast<uint64_t>(kLastSecond) * kTicksPerSecond;
  return static_cast<uint64_t>(since_1601) * kTicksPerSecond + static_cast<uint64_t>(nanoseconds / 100);
}

}  // namespace platform::kernel32
