#include "platform/wininet/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/followed_links.h"

namespace platform::wininet {

namespace files = platform::files;

bool local_path_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

DownloadTarget::DownloadTarget(std::string path, files::NewFile file, bool fail_if_exists)
    : path_(std::move(path)), file_(std::move(file)), fail_if_exists_(fail_if_exists) {}

Result<DownloadTarget> DownloadTarget::create(const std::string& path, bool fail_if_exists) {
  if (path.empty() || path.back() == '/') return error_of(Error::invalid_argument);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (fail_if_exists) return error_of(Error::file_exists);
    if (S_ISDIR(st.st_mode)) return error_of(Error::local_file_error, EISDIR);
  }
  auto file = files::NewFile::create(files::folder_of(path), files::Content::refetchable);
  if (!file) return error_of(Error::local_file_error, errno);
  return DownloadTarget(path, std::move(*file), fail_if_exists);
}

Status DownloadTarget::write(std::string_view data) {
  if (file_.write(data)) return {};
  return error_of(Error::local_file_error, errno);
}

Status DownloadTarget::commit() {
  if (file_.commit(path_, fail_if_exists_ ? files::Naming::keep_existing : files::Naming::replace)) return {};
  return error_of(errno == EEXIST ? Error::file_exists : Error::local_file_error, errno);
}

Result<UploadSource> UploadSource::open(const std::string& path) {
  // The file may lie in a folder that everyone may write to: a link someone
  // else put there must not send a file of the person's to the server.
  const auto followed = files::followed_path(path);
  if (!followed) return error_of(Error::local_file_error, errno);
  // O_NOFOLLOW: what was no link a moment ago is not followed now either.
  const int fd = ::open(followed->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return error_of(Error::local_file_error, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return error_of(Error::local_file_error, EINVAL);
  }
  // Regular files never block; the flag only kept the open of a FIFO from hanging.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return UploadSource(fd, static_cast<uint64_t>(st.st_size));
}

UploadSource::UploadSource(UploadSource&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

UploadSource::~UploadSource() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::wininet
