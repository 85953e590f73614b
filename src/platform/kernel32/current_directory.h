// The process's current directory, one value for every window, kept as a
// Windows-style path ("C:\dir\sub", a drive root as "C:\").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel32 {

// The current directory; nullopt when the native one lies outside every
// mapped drive and share (or cannot be read). There is no length limit.
std::optional<std::string> get_current_directory();

// Enters a folder (absolute, drive-relative or relative to the current
// directory) with a real change of the native directory, so that names
// without a folder are found there. False, with the old directory kept,
// when the folder does not exist, is not mapped or cannot be entered.
bool set_current_directory(std::string_view windows_path);

}  // namespace platform::kernel32
