// Reading and safely replacing a whole file on a native path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::profile {

// The file's bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read_file(const std::string& native_path);

// Replaces the file's content so that a crash leaves either the old or the
// new file, never half of one: the bytes go to a new file in the same
// folder (platform/files, as the person's data), which then takes the
// file's place. The file keeps its mode
// (and, where allowed, its owner); a new file is readable and writable by
// its owner only. A link is followed: the file it points to is replaced.
bool replace_file(const std::string& native_path, std::string_view bytes);

}  // namespace platform::profile
