// The download window's own folders: the base folders its navigation starts
// from when no connect wrote the folder field, and the folder of shared
// material that a kind word keeps the person inside.
//
//   parameter        base folder
//   A1,B2            \ftp\投标文件\A1\B2
//   一般文件         \ftp\共享资料\一般文件
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transfer/download/open_parameter.h"
#include "transfer/rooted_path.h"

namespace transfer {

// "\ftp\共享资料\" + the kind word, or "\ftp\投标文件\" + xm + "\" + jd
// (each without blanks at its ends); nullopt when a part would leave its level.
std::optional<std::string> base_folder(const OpenParameter& parameter);

// A place the navigation leads to that is the folder of shared material
// itself, "\ftp\共享资料" (in either separator), leads into the kind's
// folder below it (`is_parm`) instead; nullopt when `is_parm` is not one
// folder level. Any other place stays as it is.
std::optional<RootedFolder> keep_in_kind_folder(RootedFolder next, std::string_view is_parm);

}  // namespace transfer
