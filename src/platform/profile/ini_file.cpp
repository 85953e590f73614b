#include "platform/profile/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::profile {
namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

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

std::optional<std::string> read_file(const std::string& native_path) {
  int fd = open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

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

  auto slash = target->find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target->substr(0, slash);
  std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
  std::string temp = folder + "/." + name + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  bool ok = fchmod(fd, mode) == 0;
  // Only root may give the file back to another owner; for anyone else
  // the refusal is expected and the file becomes theirs.
  if (ok && existed && (old.st_uid != geteuid() || old.st_gid != getegid()))
    ok = fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;
  ok = ok && write_all(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target->c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself last; the content is safe either way.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace platform::profile
