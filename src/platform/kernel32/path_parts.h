// Inside kernel32: a Windows path taken apart into its root and folder
// names, and the translations between that form and native paths.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel32::detail {

struct PathParts {
  char drive = 0;      // 'A'..'Z' for a drive path, 0 for a share path
  std::string share;   // "host\share" of a "\\host\share\..." path
  std::vector<std::string> names;  // folder and file names below the root

  bool is_root() const { return names.empty(); }
};

// Asked only for a path that is not absolute.
using CurrentDirectory = std::function<std::optional<PathParts>()>;

// Makes `path` absolute against the current directory and resolves "."
// and ".."; ".." never climbs above the root.
std::optional<PathParts> resolve(std::string_view path, const CurrentDirectory& current_directory);
// "C:\a\b", "C:\" for a drive root, "\\host\share\a".
std::string windows_text(const PathParts& path);
// The native path through the drive and share maps; nullopt when the root
// is not mapped.
std::optional<std::string> native_text(const PathParts& path);
// The most specific drive (else share) whose folder holds `native`.
std::optional<PathParts> from_native(std::string_view native);

// The current directory as parts (implemented with the current directory).
std::optional<PathParts> current_directory_parts();

}  // namespace platform::kernel32::detail
