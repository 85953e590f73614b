// Reading a file whole, as it is at that moment: the INI files, and the
// kernel's own tables (/proc/mounts, the route tables, /sys flags).
//
// A file that is there but cannot be read is not an empty file: a caller
// that would write the file back from what it read must tell the two
// apart (read_file_content), or it would replace what it could not see.
#pragma once

#include <optional>
#include <string>

namespace platform::files {

// A file read whole, or why it could not be.
struct FileContent {
  std::string bytes;  // empty unless it was read
  int error = 0;      // 0 when read; ENOENT when nothing has the name; else why it is there and cannot be read

  bool missing() const;
  bool unreadable() const;
  bool operator==(const FileContent&) const = default;
};

// Reads the file. Links are followed as followed_links.h says; one that is
// not, a folder, a device or a pipe counts as a file that cannot be read.
FileContent read_file_content(const std::string& path);

// The file's bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace platform::files
