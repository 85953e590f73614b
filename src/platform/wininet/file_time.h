// File times as the platform's search records carry them: a count of
// 100-nanosecond ticks since 1601-01-01 00:00:00 UTC. The local search
// (platform/kernel32) uses the same convention, so one conversion to
// calendar fields serves both sides.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text/text.h"

namespace platform::wininet {

inline constexpr uint64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
inline constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

// The calendar fields read as a UTC time; nullopt for an invalid date or time
// or one before 1601.
std::optional<uint64_t> file_time_from_datetime(const text::DateTime& utc);
// The calendar fields of a file time (seconds; the sub-second ticks are dropped).
text::DateTime datetime_from_file_time(uint64_t ticks);
// Seconds since the Unix epoch to a file time; nullopt before 1601.
std::optional<uint64_t> file_time_from_unix(int64_t seconds);

}  // namespace platform::wininet
