#include "platform/wininet/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/wininet/errors.h"

namespace platform::wininet {

namespace files = platform::files;

bool local_path_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

DownloadTarget::DownloadTarget(std::string path, files::NewFile file, bool fail_if_exists)
    : path_(std::move(path)), file_(std::move(file)), fail_if_exists_(fail_if_exists) {}

std::optional<DownloadTarget> DownloadTarget::create(const std::string& path, bool fail_if_exists) {
  if (path.empty() || path.back() == '/') {
    set_last_error(Error::invalid_argument);
    return std::nullopt;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (fail_if_exists) {
      set_last_error(Error::file_exists);
      return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
      set_last_error(Error::local_file_error, EISDIR);
      return std::nullopt;
    }
  }
  auto file = files::NewFile::create(files::folder_of(path), files::Content::refetchable);
  if (!file) {
    set_last_error(Error::local_file_error, errno);
    return std::nullopt;
  }
  return DownloadTarget(path, std::move(*file), fail_if_exists);
}

bool DownloadTarget::write(std::string_view data) {
  if (file_.write(data)) return true;
  set_last_error(Error::local_file_error, errno);
  return false;
}

bool DownloadTarget::commit() {
  if (file_.commit(path_, fail_if_exists_ ? files::Naming::keep_existing : files::Naming::replace)) return true;
  set_last_error(errno == EEXIST ? Error::file_exists : Error::local_file_error, errno);
  return false;
}

std::optional<UploadSource> UploadSource::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    set_last_error(Error::local_file_error, errno);
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    set_last_error(Error::local_file_error, EINVAL);
    return std::nullopt;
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
