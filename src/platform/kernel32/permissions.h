// Inside kernel32: what the platform calls read-only, decided from the
// permission bits for this user (not from what root may override), so a
// file shows and behaves the same whoever runs the program.
#pragma once

#include <sys/stat.h>

namespace platform::kernel32::detail {

bool lacks_write_permission(const struct stat& st);

}  // namespace platform::kernel32::detail
