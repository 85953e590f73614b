// Directory searches over local folders, one entry at a time, as the
// platform's first/next file functions give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::kernel32 {

// Attribute bits as the platform reports them.
inline constexpr uint32_t kAttributeReadOnly = 1;
inline constexpr uint32_t kAttributeHidden = 2;
inline constexpr uint32_t kAttributeDirectory = 16;
inline constexpr uint32_t kAttributeArchive = 32;

struct FindData {
  // A folder is 16, plus 2 when its name begins with "."; anything else is
  // 32, plus 1 when it cannot be written, plus 2 for a leading ".".
  uint32_t attributes = 0;
  uint64_t size = 0;             // bytes; 0 for a folder
  uint64_t last_write_time = 0;  // a file time (see file_time.h), UTC
  std::string name;              // UTF-8, without its folder
};

// Starts a search. `mask` is a wildcard pattern ("*.*", "a?.txt"),
// optionally after a folder ("C:\dir\*.*", "sub\*"); without a folder it
// searches the current directory. Folders below a drive root also list
// "." and ".."; a root does not. A native name that is not UTF-8 is shown
// in its GB18030 reading (names written in the Chinese code page) and
// found again by its bytes; a name that reads neither way, or that holds a
// "\", which a Windows path cannot name, is skipped.
// Returns a non-zero handle with the first entry in `data`, or 0 when
// nothing matches or the folder cannot be read.
uint32_t find_first_file(std::string_view mask, FindData& data);

// The next entry; false at the end of the list, for a handle that is not
// open, or when the search cannot go on.
bool find_next_file(uint32_t handle, FindData& data);

// Releases a search; false for a handle that is not open.
bool find_close(uint32_t handle);

// After find_first_file gave 0 or find_next_file gave false: true when the
// reason was that the folder, or an entry it lists, could not be read, so
// that what the search gave is not all there is; false when there was
// simply nothing (more) to give. Kept per thread, as the platform's last
// error is.
bool find_failed();

}  // namespace platform::kernel32
