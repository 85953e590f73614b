// The runtime's numbered files, as far as the windows use them: a file
// opened for appending lines with other writers locked out, then closed.
#pragma once

#include <string_view>

namespace platform::kernel32 {

// Opens (creating it when missing, readable and writable by its owner
// only) a file to append to, with a write lock. Returns a file number
// above 0, or -1 when the file cannot be opened, created or locked. Links
// are followed only where platform/files follows them (followed_links.h).
int file_open_append(std::string_view name);

// Closes a file number: 1, or -1 for a number that is not open.
int file_close(int file_number);

}  // namespace platform::kernel32
