// The remote folder as the transfer windows track it: the path text of
// sle_remotedir and its depth il_dir.
//
//   remote folder   sle_remotedir    il_dir
//   root            "" or "/"        1
//   /pub            /pub             2
//   /pub/soft       /pub/soft        3
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace transfer {

// The depth of a remote folder path: 1 at the root ("/" or empty), else the
// number of its fields cut at "/", the empty field before a leading slash
// included: "/pub" is 2, "/pub/soft" is 3.
int32_t remote_depth(std::string_view path);

// Where a double click on the folder row `name` leads from the folder
// `base` (the folder field without blanks, "/" when empty) at `depth`.
struct RemoteFolder {
  std::string path;
  int32_t depth = 1;
};
// At the root any name (".." too) goes one level down; elsewhere ".." goes
// to the parent, built from the first fields of base, and any other name
// one level down. The depth is taken as it is found: the parent is right
// only while depth and base agree as in the table above.
RemoteFolder remote_folder_after(std::string_view base, int32_t depth, std::string_view name);

}  // namespace transfer
