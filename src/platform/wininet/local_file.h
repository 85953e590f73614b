// The local ends of a transfer: the file a download is written into and the
// file an upload reads. A download is built on a new file in the target's
// folder (platform/files) and named only after the data and the server's
// final reply are in, so a failed download leaves nothing and never touches
// an existing file; a killed one leaves nothing either, except on a file
// system without unnamed files (a short hidden ".ftpw-*.part" there).
#pragma once

#include <string>
#include <string_view>

#include "platform/files/new_file.h"
#include "platform/wininet/result.h"

namespace platform::wininet {

// True when something (a file, folder or link) has that path.
bool local_path_exists(const std::string& path);

class DownloadTarget {
 public:
  // A new file for `path`, or invalid_argument, file_exists or
  // local_file_error.
  static Result<DownloadTarget> create(const std::string& path, bool fail_if_exists);

  Status write(std::string_view data);
  int fd() const { return file_.fd(); }
  // Gives the file its name. With fail_if_exists an entry that appeared
  // there meanwhile is never replaced (file_exists).
  Status commit();

 private:
  DownloadTarget(std::string path, platform::files::NewFile file, bool fail_if_exists);

  std::string path_;
  platform::files::NewFile file_;
  bool fail_if_exists_ = false;
};

// A regular local file opened for reading; local_file_error for a missing
// file, a folder, a device or a pipe, and for a link this program does not
// follow (platform/files/followed_links.h).
class UploadSource {
 public:
  static Result<UploadSource> open(const std::string& path);
  UploadSource(UploadSource&& other) noexcept;
  UploadSource& operator=(UploadSource&&) = delete;
  ~UploadSource();
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }

 private:
  UploadSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace platform::wininet
