// A file info record as the panes read it: "name?size?yyyy.mm.dd hh:mm:ss",
// the size -1 for a folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace transfer {

// The size of a folder's row, and of the "." and ".." rows; no file has it.
inline constexpr int64_t kFolderSize = -1;

struct FileRecord {
  std::string name;
  int64_t size = 0;  // 64 bits: the record writes sizes whole
  platform::text::DateTime time;
};

// The size and the time are cut from the END of the record, since neither
// can hold "?" while a name may ("a?b.txt?12?..." is the file a?b.txt of 12
// bytes). A record with fewer than two separators reads field by field, as
// the field cutter gives them. A size that is not a number reads 0; the
// date is read from the first ten characters of the time and the time of
// day from the twelfth on, and a part that does not read stays at
// 1900.01.01 or 00:00:00.
FileRecord read_file_record(std::string_view record);

}  // namespace transfer
