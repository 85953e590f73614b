// Single-file operations on Windows-style names (relative names are taken
// against the current directory).
#pragma once

#include <string_view>

namespace platform::kernel32 {

// Whether a file (not a folder) of that name exists. A link that
// platform/files does not follow (followed_links.h) counts as a file.
bool file_exists(std::string_view name);

// Deletes a file. Never a folder: a folder, a missing file and a
// read-only file (one this user has no write permission on, whatever
// root could do) all give false and change nothing.
bool delete_file(std::string_view name);

// Creates one folder; false when it exists already, its parent is
// missing, its root is not mapped or the system refuses.
bool create_directory(std::string_view name);

}  // namespace platform::kernel32
