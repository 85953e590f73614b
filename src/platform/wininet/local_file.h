// The local ends of a transfer. A download is written into a temporary file
// in the target's folder and renamed onto the target name only when it is
// complete, so a failed download never leaves a partial file and never
// touches an existing one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::wininet {

// True when something (a file, folder or link) has that path.
bool local_path_exists(const std::string& path);

class DownloadTarget {
 public:
  // A new temporary file beside `path`; nullopt with the last error set
  // (file_exists or local_file_error).
  static std::optional<DownloadTarget> create(const std::string& path, bool fail_if_exists);

  DownloadTarget(DownloadTarget&& other) noexcept;
  DownloadTarget& operator=(DownloadTarget&&) = delete;
  ~DownloadTarget();  // removes the temporary file unless committed

  bool write(std::string_view data);
  int fd() const { return fd_; }
  // Moves the file onto its name. With fail_if_exists an entry that appeared
  // there meanwhile is still never replaced.
  bool commit();

 private:
  DownloadTarget(std::string path, std::string temp, int fd, bool fail_if_exists);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool fail_if_exists_ = false;
  bool committed_ = false;
};

// A regular local file opened for reading; nullopt (local_file_error) for a
// missing file, a folder, a device or a pipe.
class UploadSource {
 public:
  static std::optional<UploadSource> open(const std::string& path);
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
