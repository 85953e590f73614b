#include "platform/files/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/fallback_names.h"

namespace platform::files {

namespace {

// The flush-to-disk policy, in this one place. The person's own data (INI
// files, the key that protects the stored passwords) is flushed to the
// disk before it takes its name, and the folder after: once a write has
// succeeded, a power cut cannot leave the old file gone and the new one
// empty. A download is not: the server still holds it, and waiting for
// gigabytes to reach the disk would make every download as slow as the
// disk. After a power cut soon after a download, the file may be short and
// is fetched again; while the program runs, or when only the program dies,
// it is whole.
bool flushes_to_disk(Content content) { return content == Content::person_data; }

std::atomic<bool> unnamed_files_in_use{true};

// The file system keeps no unnamed file in this folder (or this kernel has none).
bool lacks_unnamed_files(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Renames without replacing an existing entry.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Runs f, keeping errno as it was before.
template <typename F>
void keeping_errno(F f) {
  const int saved = errno;
  f();
  errno = saved;
}

}  // namespace

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace test_hooks {
void use_unnamed_files(bool use) { unnamed_files_in_use = use; }
}  // namespace test_hooks

NewFile::NewFile(std::string folder, int fd, std::string temp_name, Content content)
    : folder_(std::move(folder)), fd_(fd), temp_name_(std::move(temp_name)), content_(content) {}

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(other.fd_), temp_name_(std::move(other.temp_name_)),
      content_(other.content_) {
  other.fd_ = -1;
  other.temp_name_.clear();
}

NewFile::~NewFile() {
  keeping_errno([this] {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
  });
}

std::optional<NewFile> NewFile::create(const std::string& folder, Content content, mode_t mode) {
  if (unnamed_files_in_use) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      // It is named later through /proc; without /proc it could not be.
      struct stat st;
      if (::stat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &st) == 0)
        return NewFile(folder, fd, std::string(), content);
      ::close(fd);
    } else if (!lacks_unnamed_files(errno)) {
      return std::nullopt;
    }
  }
  // A download here clears what downloads of dead processes left.
  if (content == Content::refetchable) remove_abandoned_files(folder);
  // A temporary name, opened with O_EXCL so it is never a file or link that
  // was already there.
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::string temp = fallback_name(folder);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return NewFile(folder, fd, std::move(temp), content);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool NewFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool NewFile::link_as(const std::string& name) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool NewFile::move_onto(const std::string& temp, const std::string& path, Naming naming) const {
  const bool moved =
      naming == Naming::keep_existing ? rename_no_replace(temp, path) : ::rename(temp.c_str(), path.c_str()) == 0;
  if (!moved) keeping_errno([&] { ::unlink(temp.c_str()); });
  return moved;
}

void NewFile::flush_folder() const {
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);  // the content is safe either way; this makes the name last
  ::close(dir);
}

bool NewFile::commit(const std::string& path, Naming naming) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  const int fd = fd_;
  if (flushes_to_disk(content_) && ::fsync(fd) != 0) return false;  // the destructor throws it away
  bool named = false;
  if (temp_name_.empty()) {
    if (naming == Naming::keep_existing) {
      named = link_as(path);
    } else {
      // No link can replace a name: link under a short temporary name,
      // then rename that onto the target.
      for (int attempt = 0; attempt < 32 && !named; ++attempt) {
        const std::string temp = fallback_name(folder_);
        if (link_as(temp)) {
          named = move_onto(temp, path, naming);
          break;
        }
        if (errno != EEXIST) break;
      }
    }
    if (!named) return false;
    fd_ = -1;
    // On the file systems that have unnamed files a close reports nothing
    // the writes did not; should it, the write is reported as failed. The
    // name stays: it has taken the place of the old file, and by now it
    // may be another writer's.
    if (::close(fd) != 0) return false;
  } else {
    fd_ = -1;
    if (::close(fd) != 0) return false;  // a delayed write error shows here; the destructor unlinks
    const std::string temp = std::move(temp_name_);
    temp_name_.clear();
    if (!move_onto(temp, path, naming)) return false;
  }
  if (flushes_to_disk(content_)) flush_folder();
  return true;
}

bool write_whole_file(const std::string& path, std::string_view bytes, Content content, Naming naming,
                      mode_t mode) {
  auto file = NewFile::create(folder_of(path), content, mode);
  return file && file->write(bytes) && file->commit(path, naming);
}

}  // namespace platform::files
