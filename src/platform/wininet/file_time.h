// File times as the platform's search records carry them: a count of
// 100-nanosecond ticks since 1601-01-01 00:00:00 UTC, the same convention
// as the local search, whose conversions serve both sides.
#pragma once

#include "platform/kernel32/file_time.h"

namespace platform::wininet {

inline constexpr uint64_t kTicksPerSecond = kernel32::kFileTimeTicksPerSecond;
using kernel32::file_time_from_datetime;

}  // namespace platform::wininet
