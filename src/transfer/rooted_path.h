// The remote folders of the upload and download windows, rooted in the
// folder their connect entered: that folder is depth 1, each level below
// it is joined with the window's separator and adds one, and ".." takes
// the last level off again, so the depth always tells how many levels can
// be climbed back and the navigation never climbs above its root.
//
//   root "/文件管理/B2/A1", separator "/"      root "/文件管理/A1/", separator "\"
//   /文件管理/B2/A1              1              /文件管理/A1/          1
//   /文件管理/B2/A1/docs         2              /文件管理/A1\X         2
//   /文件管理/B2/A1/docs/2024    3              /文件管理/A1\X\Y       3
//
// Separators at the end of the folder a level is added to are not doubled,
// so a root such as "/文件管理/A1/" adds no empty level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace transfer {

struct RootedFolder {
  std::string path;
  int32_t depth = 1;
};

// Where a double click on the folder row `name` leads from `current` at
// `depth`: one level down for a folder name, one level up for ".." below
// the root (back to `root` itself at depth 1). nullopt where the row leads
// nowhere: "." , ".." at the root, and a name that is empty or holds "/" or
// "\" (no listing gives one). Any other name is a folder, "..." included.
std::optional<RootedFolder> rooted_folder_after(std::string_view root, std::string_view current, int32_t depth,
                                                std::string_view name, char separator);

// The path with "/" for every "\": the form for a server that takes "\" as
// a character of a name.
std::string with_slashes(std::string_view path);

}  // namespace transfer
