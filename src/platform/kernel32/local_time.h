// File times between UTC and the machine's local time, as the platform's
// FileTimeToLocalFileTime / LocalFileTimeToFileTime do, but with the zone
// rules in force at that time (so summer times show as the clock read).
#pragma once

#include <cstdint>

namespace platform::kernel32 {

// The same instant on the local clock, as a file time.
uint64_t file_time_to_local_file_time(uint64_t utc_file_time);

// A local clock reading, as the UTC file time of that instant. A reading
// that a zone change repeats takes one of its instants; one that a change
// skips takes the instant an offset of either side gives it.
uint64_t local_file_time_to_file_time(uint64_t local_file_time);

}  // namespace platform::kernel32
