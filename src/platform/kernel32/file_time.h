// File times as the platform keeps them: a count of 100-nanosecond
// intervals since 1601-01-01 00:00 UTC, and their calendar fields.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text/text.h"

namespace platform::kernel32 {

inline constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;

struct SystemTime {
  int16_t year = 0;
  int16_t month = 0;        // 1..12
  int16_t day_of_week = 0;  // 0 Sunday .. 6 Saturday
  int16_t day = 0;          // 1..31
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t milliseconds = 0;
  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The calendar fields of a file time, in UTC. Nullopt for values the
// platform refuses too (the top bit set).
std::optional<SystemTime> file_time_to_system_time(uint64_t file_time);

// The file time of calendar fields read as UTC; nullopt for an invalid
// date or time, or one before 1601.
std::optional<uint64_t> file_time_from_datetime(const text::DateTime& utc);

// A native time (seconds and nanoseconds since 1970, UTC) as a file time;
// times before 1601 give 0.
uint64_t file_time_from_unix(int64_t seconds, int64_t nanoseconds);

}  // namespace platform::kernel32
