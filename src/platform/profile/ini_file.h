// Safely replacing a whole file on a native path (reading one is
// platform/files' read_file).
#pragma once

#include <string>
#include <string_view>

namespace platform::profile {

// Replaces the file's content so that a crash leaves either the old or the
// new file, never half of one: the bytes go to a new file in the same
// folder (platform/files, as the person's data), which then takes the
// file's place. The file keeps its mode
// (and, where allowed, its owner); a new file is readable and writable by
// its owner only. A link is followed where platform/files follows one
// (followed_links.h): the file it points to is replaced; any other link
// is left as it is, and the write fails.
bool replace_file(const std::string& native_path, std::string_view bytes);

}  // namespace platform::profile
