#include "transfer/rooted_path.h"

#include <algorithm>

namespace transfer {

namespace {

constexpr std::string_view kSeparators = "/\\";

}  // namespace

std::optional<RootedFolder> rooted_folder_after(std::string_view root, std::string_view current, int32_t depth,
                                                std::string_view name, char separator) {
  if (name.empty() || name == "." || name.find_first_of(kSeparators) != std::string_view::npos) return std::nullopt;
  if (name == "..") {
    if (depth <= 1) return std::nullopt;
    // Each level below the root was joined with a separator and names
    // hold none, so the parent ends before the last one.
    const std::size_t last = current.find_last_of(kSeparators);
    if (depth == 2 || last == std::string_view::npos) return RootedFolder{std::string(root), 1};
    return RootedFolder{std::string(current.substr(0, last)), depth - 1};
  }
  const std::size_t keep = current.find_last_not_of(kSeparators);
  const std::string_view base = keep == std::string_view::npos ? std::string_view() : current.substr(0, keep + 1);
  return RootedFolder{std::string(base) + separator + std::string(name), std::max(depth, int32_t{1}) + 1};
}

std::string with_slashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace transfer
