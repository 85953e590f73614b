#include "platform/ras/options_pipe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ras/pppd_command.h"

namespace platform::ras::detail {

OptionsPipe::~OptionsPipe() { release(); }

OptionsPipe::OptionsPipe(OptionsPipe&& other) noexcept : read_fd_(other.read_fd_) { other.read_fd_ = -1; }

OptionsPipe& OptionsPipe::operator=(OptionsPipe&& other) noexcept {
  if (this != &other) {
    release();
    read_fd_ = other.read_fd_;
    other.read_fd_ = -1;
  }
  return *this;
}

bool OptionsPipe::create(std::string_view password) {
  release();
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  std::string content = "# options of one dial\n";
  if (!password.empty()) {
    std::string word = options_file_word(password);
    content.reserve(content.size() + word.size() + 16);  // no stray copies of the secret
    content += "password ";
    content += word;
    content += '\n';
    wipe_secret(word);
  }
  // At most about a kilobyte: it fits the smallest pipe (one page) whole,
  // so the write never waits and never stops short.
  ssize_t n = -1;
  do {
    n = ::write(fds[1], content.data(), content.size());
  } while (n < 0 && errno == EINTR);
  const bool ok = n == static_cast<ssize_t>(content.size());
  wipe_secret(content);
  ::close(fds[1]);
  if (!ok) {
    ::close(fds[0]);
    return false;
  }
  // pppd reads with the usual blocking reads.
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) & ~O_NONBLOCK);
  read_fd_ = fds[0];
  return true;
}

bool OptionsPipe::has_been_read() const {
  int unread = 0;
  return read_fd_ >= 0 && ::ioctl(read_fd_, FIONREAD, &unread) == 0 && unread == 0;
}

void OptionsPipe::release() {
  if (read_fd_ >= 0) ::close(read_fd_);
  read_fd_ = -1;
}

}  // namespace platform::ras::detail
