#include "platform/ras/options_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ras/pppd_command.h"

namespace platform::ras::detail {

namespace {

std::string default_temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

bool write_all(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OptionsFile::~OptionsFile() { remove(); }

OptionsFile::OptionsFile(OptionsFile&& other) noexcept
    : folder_(std::move(other.folder_)), file_(std::move(other.file_)), watch_fd_(other.watch_fd_) {
  other.folder_.clear();
  other.file_.clear();
  other.watch_fd_ = -1;
}

OptionsFile& OptionsFile::operator=(OptionsFile&& other) noexcept {
  if (this != &other) {
    remove();
    folder_ = std::move(other.folder_);
    file_ = std::move(other.file_);
    watch_fd_ = other.watch_fd_;
    other.folder_.clear();
    other.file_.clear();
    other.watch_fd_ = -1;
  }
  return *this;
}

bool OptionsFile::create(std::string_view temp_folder, std::string_view password) {
  remove();
  const std::string base = temp_folder.empty() ? default_temp_folder() : std::string(temp_folder);
  std::string folder = base + "/ftpw-dial-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return false;  // made 0700
  folder_ = folder;
  file_ = folder + "/options";
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    remove();
    return false;
  }

  std::string content = "# options of one dial, removed once read\n";
  if (!password.empty()) {
    std::string word = options_file_word(password);
    content.reserve(content.size() + word.size() + 16);  // no stray copies of the secret
    content += "password ";
    content += word;
    content += '\n';
    wipe_secret(word);
  }
  bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, content);
  wipe_secret(content);
  if (::close(fd) != 0) ok = false;

  // Watched only after our own write is closed: any later close-after-read
  // is the reader's.
  if (ok) {
    watch_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ok = watch_fd_ >= 0 && ::inotify_add_watch(watch_fd_, file_.c_str(), IN_CLOSE_NOWRITE) >= 0;
  }
  if (!ok) remove();
  return ok;
}

void OptionsFile::remove() {
  if (watch_fd_ >= 0) ::close(watch_fd_);
  watch_fd_ = -1;
  if (!file_.empty()) ::unlink(file_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
  file_.clear();
  folder_.clear();
}

bool OptionsFile::has_been_read() {
  if (watch_fd_ < 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool read_seen = false;
  for (;;) {
    const ssize_t n = ::read(watch_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_CLOSE_NOWRITE) != 0) read_seen = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return read_seen;
}

}  // namespace platform::ras::detail
