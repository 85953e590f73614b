#include "platform/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/followed_links.h"

namespace platform::files {

bool FileContent::missing() const { return error == ENOENT; }
bool FileContent::unreadable() const { return error != 0 && error != ENOENT; }

namespace {

FileContent failed(int error) { return FileContent{{}, error}; }

}  // namespace

FileContent read_file_content(const std::string& path) {
  const auto followed = followed_path(path);
  if (!followed) return failed(errno);
  // O_NOFOLLOW: what was no link a moment ago is not followed now either.
  // O_NONBLOCK: a pipe under the name must not hold the program.
  const int fd = ::open(followed->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return failed(errno);
  struct stat st {};
  const int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
  if (error != 0) {
    ::close(fd);
    return failed(error);
  }
  FileContent content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return failed(error);
    }
    if (n == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

std::optional<std::string> read_file(const std::string& path) {
  FileContent content = read_file_content(path);
  if (content.error != 0) return std::nullopt;
  return std::move(content.bytes);
}

}  // namespace platform::files
