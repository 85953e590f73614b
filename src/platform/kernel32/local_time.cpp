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

// The local clock's offset from UTC at an instant, in seconds.
bool offset_at(int64_t unix_seconds, long& offset) {
  const time_t t = static_cast<time_t>(unix_seconds);
  struct tm local {};
  if (!localtime_r(&t, &local)) return false;
  offset = local.tm_gmtoff;
  return true;
}

}  // namespace

uint64_t file_time_to_local_file_time(uint64_t utc_file_time) {
  int64_t seconds = 0, ticks = 0;
  split(utc_file_time, seconds, ticks);
  long offset = 0;
  if (!offset_at(seconds, offset)) return utc_file_time;
  return join(seconds + offset, ticks);
}

uint64_t local_file_time_to_file_time(uint64_t local_file_time) {
  int64_t reading = 0, ticks = 0;
  split(local_file_time, reading, ticks);
  // The instant whose clock shows `reading`: the offset in force near the
  // reading, corrected once for the offset at the instant it gives. This
  // asks the zone rules already loaded (as localtime_r does), where mktime
  // would look at the zone file again on every call.
  long offset = 0;
  if (!offset_at(reading, offset)) return local_file_time;
  int64_t instant = reading - offset;
  long at_instant = 0;
  if (!offset_at(instant, at_instant)) return local_file_time;
  if (at_instant != offset) instant = reading - at_instant;
  return join(instant, ticks);
}

}  // namespace platform::kernel32
