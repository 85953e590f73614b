#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/wait/wait_hook.h"

namespace platform::files {
namespace {

using Clock = std::chrono::steady_clock;

// flock has no time-out: a taker that finds the folder locked tries again
// this often. A walk holds the lock for a few milliseconds.
constexpr std::chrono::milliseconds kRetry{2};

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::string& folder, std::chrono::milliseconds limit) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock(fd);
    const int refused = errno;
    if (refused == EINTR) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Anyone who may read the folder can hold its lock: the person's stop
    // (platform/wait) ends the wait as it ends a wait on the network.
    const bool stopped = refused == EWOULDBLOCK && wait::stop_requested();
    if (refused != EWOULDBLOCK || left.count() <= 0 || stopped) {
      const int error = stopped ? ECANCELED : refused == EWOULDBLOCK ? ETIMEDOUT : refused;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::min(wait::next_slice(left), kRetry));
    wait::serve();
  }
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace platform::files
