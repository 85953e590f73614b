// Translation between the Windows-style paths the windows build and the
// native paths of the system, through the drive and share maps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel32 {

// The absolute, normalised Windows form of a path: "C:\a\b", "C:\" for a
// drive root, "\\host\share\a" for a share. Accepts absolute paths,
// drive-relative ("C:a"), root-relative ("\a") and relative names, which
// are taken against the current directory; "/" separates as "\" does.
// ".." stops at the root. Nullopt for empty, NUL-holding or non-UTF-8
// text, or a relative path while the current directory is unknown.
std::optional<std::string> full_path(std::string_view windows_path);

// The native path a Windows path stands for; nullopt when its drive letter
// or share is not mapped (or as full_path fails).
std::optional<std::string> native_path(std::string_view windows_path);

// The Windows path that shows a native folder or file: the drive (else
// share) whose folder holds it most specifically. Nullopt when no mapped
// folder holds it or a name in it cannot be written in a Windows path.
std::optional<std::string> windows_path(std::string_view native_path);

}  // namespace platform::kernel32
