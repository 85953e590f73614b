#include "platform/kernel32/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/followed_links.h"
#include "platform/kernel32/paths.h"
#include "platform/kernel32/permissions.h"

namespace platform::kernel32 {

bool file_exists(std::string_view name) {
  auto native = native_path(name);
  if (!native) return false;
  // A link this program does not follow is there all the same: a file
  // that cannot be read, never one to create in its place.
  struct stat st {};
  auto followed = files::followed_path(*native);
  if (!followed) return lstat(native->c_str(), &st) == 0;
  return stat(followed->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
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
