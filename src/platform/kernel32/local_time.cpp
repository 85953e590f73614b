#include "platform/kernel32/local_time.h"

#include <ctime>

namespace platform::kernel32 {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

// Seconds of a file time since 1970, and the ticks below the second.
void split(uint64_t file_time, int64_t& unix_seconds, int64_t& ticks) {
  unix_seconds = static_cast<int64_t>(file_time / kTicksPerSecond) - kSecondsFrom1601To1970;
  ticks = static_cast<int64_t>(file_time % kTicksPerSecond);
}

uint64_t join(int64_t unix_seconds, int64_t ticks) {
  int64_t since_1601 = unix_seconds + kSecondsFrom1601To1970;
  if (since_1601 < 0) return 0;
  return static_cast<uint64_t>(since_1601 * kTicksPerSecond + ticks);
}

}  // namespace

uint64_t file_time_to_local_file_time(uint64_t utc_file_time) {
  int64_t seconds = 0, ticks = 0;
  split(utc_file_time, seconds, ticks);
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (!localtime_r(&t, &local)) return utc_file_time;
  return join(seconds + local.tm_gmtoff, ticks);
}

uint64_t local_file_time_to_file_time(uint64_t local_file_time) {
  int64_t seconds = 0, ticks = 0;
  split(local_file_time, seconds, ticks);
  // Read the clock fields as UTC, then let mktime place them in the zone.
  time_t as_utc = static_cast<time_t>(seconds);
  struct tm fields {};
  if (!gmtime_r(&as_utc, &fields)) return local_file_time;
  fields.tm_isdst = -1;
  time_t instant = mktime(&fields);
  if (instant == static_cast<time_t>(-1)) return local_file_time;
  return join(static_cast<int64_t>(instant), ticks);
}

}  // namespace platform::kernel32
