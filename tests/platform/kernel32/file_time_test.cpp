#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/kernel32/file_time.h"
#include "platform/kernel32/local_time.h"
#include "support/in_zone.h"

using namespace platform::kernel32;
using test_support::InZone;

TEST(FileTime, CalendarFieldsOfFileTimes) {
  struct Case {
    uint64_t file_time;
    SystemTime want;  // year, month, day of week, day, hour, minute, second, ms
  } cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {116444736000000000ull + 9'999'999, {1970, 1, 4, 1, 0, 0, 0, 999}},
      // 2000-02-29 23:59:59.123, a Tuesday
      {116444736000000000ull + 951868799ull * 10'000'000 + 1'230'000, {2000, 2, 2, 29, 23, 59, 59, 123}},
      // 2024-12-31 08:30:00, a Tuesday
      {116444736000000000ull + 1735633800ull * 10'000'000, {2024, 12, 2, 31, 8, 30, 0, 0}},
      {0x7FFFFFFFFFFFFFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}},
  };
  for (const auto& k : cases) {
    auto got = file_time_to_system_time(k.file_time);
    ASSERT_TRUE(got) << k.file_time;
    EXPECT_EQ(*got, k.want) << k.file_time << ": " << got->year << "-" << got->month << "-" << got->day
                            << " dow " << got->day_of_week << " " << got->hour << ":" << got->minute
                            << ":" << got->second << "." << got->milliseconds;
  }
  EXPECT_FALSE(file_time_to_system_time(0x8000000000000000ull));
}

TEST(FileTime, FromNativeTimes) {
  EXPECT_EQ(file_time_from_unix(0, 0), 116444736000000000ull);
  EXPECT_EQ(file_time_from_unix(1, 250), 116444736010000002ull);
  EXPECT_EQ(file_time_from_unix(-11644473600, 0), 0u);
  EXPECT_EQ(file_time_from_unix(-20000000000, 0), 0u);  // before 1601
}

namespace {

uint64_t ticks(int y, int mo, int d, int h, int mi, int s) {
  return *platform::kernel32::file_time_from_datetime({y, mo, d, h, mi, s});
}

}  // namespace

// A clock reading (a LIST time) goes to the instant it names and back to the
// same reading, in zones with and without summer time, on either side of a
// change; an instant (an MLSD time) shows on the zone's clock.
TEST(FileTime, LocalClockBothWays) {
  SKIP_WITHOUT_ZONES("Asia/Shanghai", "Europe/Amsterdam", "America/New_York");
  using platform::kernel32::file_time_to_local_file_time;
  using platform::kernel32::local_file_time_to_file_time;
  constexpr uint64_t kHour = 3600ULL * 10'000'000ULL;
  struct Case {
    const char* zone;
    uint64_t reading;
    uint64_t instant;
  };
  for (const Case& c : {
           Case{"UTC", ticks(2026, 3, 4, 5, 6, 7), ticks(2026, 3, 4, 5, 6, 7)},
           Case{"CST-8", ticks(2026, 3, 4, 13, 6, 7), ticks(2026, 3, 4, 5, 6, 7)},
           Case{"Asia/Shanghai", ticks(2026, 12, 31, 23, 59, 59), ticks(2026, 12, 31, 15, 59, 59)},
           Case{"Europe/Amsterdam", ticks(2026, 1, 15, 12, 0, 0), ticks(2026, 1, 15, 11, 0, 0)},
           Case{"Europe/Amsterdam", ticks(2026, 7, 15, 12, 0, 0), ticks(2026, 7, 15, 10, 0, 0)},
           // The last reading before summer time and the first after it.
           Case{"Europe/Amsterdam", ticks(2026, 3, 29, 1, 59, 59), ticks(2026, 3, 29, 0, 59, 59)},
           Case{"Europe/Amsterdam", ticks(2026, 3, 29, 3, 0, 0), ticks(2026, 3, 29, 1, 0, 0)},
           Case{"America/New_York", ticks(2026, 11, 1, 3, 0, 0), ticks(2026, 11, 1, 8, 0, 0)},
           Case{"America/New_York", ticks(2026, 6, 1, 0, 0, 0), ticks(2026, 6, 1, 4, 0, 0)},
       }) {
    InZone zone(c.zone);
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(local_file_time_to_file_time(c.reading), c.instant);
    EXPECT_EQ(file_time_to_local_file_time(c.instant), c.reading);
  }
  // A reading that summer time repeats names one of its two instants.
  InZone zone("Europe/Amsterdam");
  const uint64_t repeated = local_file_time_to_file_time(ticks(2026, 10, 25, 2, 30, 0));
  EXPECT_TRUE(repeated == ticks(2026, 10, 25, 0, 30, 0) || repeated == ticks(2026, 10, 25, 0, 30, 0) + kHour);
  EXPECT_EQ(file_time_to_local_file_time(repeated), ticks(2026, 10, 25, 2, 30, 0));
}
