#include "platform/kernel32/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel32/paths.h"
#include "platform/kernel32/permissions.h"

namespace platform::kernel32 {

bool file_exists(std::string_view name) {
  auto native = native_path(name);
  struct stat st {};
  return native && stat(native->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool delete_file(std::string_view name) {
  auto native = native_path(name);
  if (!native) return false;
  struct stat st {};
  // lstat: a link is removed itself, never what it points to.
  if (lstat(native->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (!S_ISLNK(st.st_mode) && detail::lacks_write_permission(st)) return false;
  return unlink(native->c_str()) == 0;
}

bool create_directory(std::string_view name) {
  auto native = native_path(name);
  return native && mkdir(native->c_str(), 0777) == 0;
}

}  // namespace platform::kernel32
