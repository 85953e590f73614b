// Reading a file whole, as it is at that moment: the INI files, and the
// kernel's own tables (/proc/mounts, the route tables, /sys flags).
#pragma once

#include <optional>
#include <string>

namespace platform::files {

// The file's bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace platform::files
