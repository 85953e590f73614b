// The download window's remote folders, rooted in the folder where its
// navigation starts: the start folder of the open parameter, a base folder
// built from it, or a fallback root. That folder is depth 1; each level
// below it is joined with "\" and adds one to the depth, so the depth
// always tells how many levels can be climbed back:
//
//   path                              depth
//   /文件管理/B2/A1                   1      (the start folder)
//   /文件管理/B2/A1\X                 2
//   /文件管理/B2/A1\X\Y               3
//   \ftp\共享资料\一般文件            1      (a base folder)
//   \ftp\共享资料\一般文件\X          2
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "transfer/download/open_parameter.h"

namespace transfer {

// The fallback root of the navigation when a folder cannot be entered.
inline constexpr std::string_view kRootedFallback = "\\";

// "/文件管理/" + jd + "/" + xm; nullopt when jd or xm would leave its level.
std::optional<std::string> start_folder(const OpenParameter& parameter);

// Where the navigation starts when no folder is known yet:
// "\ftp\共享资料\" + the kind word, or "\ftp\投标文件\" + xm + "\" + jd
// (each without blanks at its ends); nullopt when a part would leave its level.
std::optional<std::string> base_folder(const OpenParameter& parameter);

struct RootedFolder {
  std::string path;
  int32_t depth = 1;
};

// Where a double click on the folder row `name` leads from `current` at
// `depth`: one level down for a folder name, one level up for ".." below
// the root. nullopt for ".." at the root and for a name that is not one
// folder level, which lead nowhere. A path that comes out as the shared
// material folder itself, "\ftp\共享资料", leads into the kind's folder
// below it (`is_parm`).
std::optional<RootedFolder> rooted_folder_after(std::string_view current, int32_t depth, std::string_view name,
                                                std::string_view is_parm);

}  // namespace transfer
