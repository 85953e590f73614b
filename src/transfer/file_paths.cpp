#include "transfer/file_paths.h"

namespace transfer {

std::string local_file_path(std::string_view dir, std::string_view name) {
  return std::string(dir) + (dir.size() > 3 ? "\\" : "") + std::string(name);
}

std::string remote_file_path(std::string_view dir, std::string_view name) {
  return std::string(dir) + (dir.size() == 1 ? "" : "/") + std::string(name);
}

}  // namespace transfer
