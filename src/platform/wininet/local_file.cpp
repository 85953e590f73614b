#include "platform/wininet/local_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/wininet/errors.h"

namespace platform::wininet {

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renames without replacing an existing entry.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool local_path_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

DownloadTarget::DownloadTarget(std::string path, std::string temp, int fd, bool fail_if_exists)
    : path_(std::move(path)), temp_(std::move(temp)), fd_(fd), fail_if_exists_(fail_if_exists) {}

DownloadTarget::DownloadTarget(DownloadTarget&& other) noexcept
    : path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      fail_if_exists_(other.fail_if_exists_),
      committed_(other.committed_) {
  other.fd_ = -1;
  other.committed_ = true;
}

DownloadTarget::~DownloadTarget() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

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
  // A hidden name that says what it is, unique by a random suffix; opened
  // with O_EXCL so it can never be a file or link that was already there.
  std::random_device rd;
  const std::string prefix = folder_of(path) + "/." + base_of(path) + ".part-";
  for (int attempt = 0; attempt < 32; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", rd(), rd());
    std::string temp = prefix + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return DownloadTarget(path, std::move(temp), fd, fail_if_exists);
    if (errno != EEXIST) {
      set_last_error(Error::local_file_error, errno);
      return std::nullopt;
    }
  }
  set_last_error(Error::local_file_error, EEXIST);
  return std::nullopt;
}

bool DownloadTarget::write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      set_last_error(Error::local_file_error, n < 0 ? errno : ENOSPC);
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool DownloadTarget::commit() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {  // a delayed write error shows here
    set_last_error(Error::local_file_error, errno);
    return false;
  }
  const bool moved = fail_if_exists_ ? rename_no_replace(temp_, path_) : ::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!moved) {
    set_last_error(errno == EEXIST ? Error::file_exists : Error::local_file_error, errno);
    return false;
  }
  committed_ = true;
  return true;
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
