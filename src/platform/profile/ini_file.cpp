#include "platform/profile/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/files/new_file.h"

namespace platform::profile {
namespace {

// The file a link points to; the path itself when it is no link.
std::optional<std::string> final_target(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;  // a dangling link is not followed
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

bool replace_file(const std::string& native_path, std::string_view bytes) {
  auto target = final_target(native_path);
  if (!target) return false;

  mode_t mode = 0600;
  struct stat old {};
  bool existed = stat(target->c_str(), &old) == 0;
  if (existed) {
    if (!S_ISREG(old.st_mode)) return false;
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }

  namespace files = platform::files;
  auto file = files::NewFile::create(files::folder_of(*target), files::Content::person_data, 0600);
  if (!file) return false;
  bool ok = fchmod(file->fd(), mode) == 0;
  // Only root may give the file back to another owner; for anyone else
  // the refusal is expected and the file becomes theirs.
  if (ok && existed && (old.st_uid != geteuid() || old.st_gid != getegid()))
    ok = fchown(file->fd(), old.st_uid, old.st_gid) == 0 || errno == EPERM;
  return ok && file->write(bytes) && file->commit(*target, files::Naming::replace);
}

}  // namespace platform::profile
