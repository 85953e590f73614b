#include "transfer/remote_path.h"

#include <algorithm>

#include "ftp/nvo_ftp.h"

namespace transfer {

int32_t remote_depth(std::string_view path) {
  if (path.empty() || path == "/") return 1;
  return 1 + static_cast<int32_t>(std::count(path.begin(), path.end(), '/'));
}

RemoteFolder remote_folder_after(std::string_view base, int32_t depth, std::string_view name) {
  if (depth == 1) return {std::string(base) + std::string(name), 2};
  if (name == "..") {
    // "/pub/soft" at depth 3: "/" + "" then "/" + "pub" gives "//pub";
    // dropping the first slash gives "/pub". At depth 1 the loop gives "/".
    const int32_t parent_depth = depth - 1;
    std::string path;
    for (int32_t i = 1; i <= parent_depth; ++i) path += "/" + ftp::nvo_ftp::uf_cutstring(base, "/", i);
    if (parent_depth > 1) path.erase(0, 1);
    return {path, parent_depth};
  }
  return {std::string(base) + "/" + std::string(name), depth + 1};
}

}  // namespace transfer
