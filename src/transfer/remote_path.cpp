#include "transfer/remote_path.h"

#include <algorithm>

namespace transfer {

int32_t remote_depth(std::string_view path) {
  if (path.empty() || path == "/") return 1;
  return 1 + static_cast<int32_t>(std::count(path.begin(), path.end(), '/'));
}

}  // namespace transfer
