#include "platform/profile/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/followed_links.h"
#include "platform/files/new_file.h"

namespace platform::profile {

bool replace_file(const std::string& native_path, std::string_view bytes) {
  namespace files = platform::files;
  // A link is followed only as the files layer allows; one it does not
  // counts as a file that cannot be read, and is never written through.
  auto target = files::followed_path(native_path);
  if (!target) return false;

  mode_t mode = 0600;
  struct stat old {};
  bool existed = lstat(target->c_str(), &old) == 0;  // a link that appeared meanwhile is no regular file
  if (existed) {
    if (!S_ISREG(old.st_mode)) return false;
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }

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
