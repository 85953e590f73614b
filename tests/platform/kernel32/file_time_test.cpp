#include <gtest/gtest.h>

#include "platform/kernel32/file_time.h"

using namespace platform::kernel32;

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
