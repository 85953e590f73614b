#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/files/read_file.h"
#include "platform/wait/wait_hook.h"

namespace platform::files {
namespace {

using Clock = std::chrono::steady_clock;

// flock has no time-out: a taker that finds the folder locked tries again
// this often. A walk holds the lock for a few milliseconds.
constexpr std::chrono::milliseconds kRetry{2};

// Anyone who may read a folder can lock it, and hold the lock for good. A
// lock of the person's own processes (another window of theirs) is waited
// for as long as the caller allows; one that only other users' processes
// hold, for this long at the most: a walk of theirs (over a file they too
// may write) is over by then, and a lock held longer holds nothing of ours.
constexpr std::chrono::milliseconds kOthersLockWait{500};
// How often the holders are looked up again while the folder stays locked.
constexpr std::chrono::milliseconds kHoldersLookup{100};

// The kernel's table of locks names each lock's process and its file as
// "major:minor:inode" (hex, hex, decimal). A live process of the person's
// holds the folder's lock, or may (the table cannot be read): true.
bool held_by_the_person(int fd) {
  struct stat folder {};
  if (::fstat(fd, &folder) != 0) return true;
  const auto table = read_file("/proc/locks");
  if (!table) return true;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", ::major(folder.st_dev), ::minor(folder.st_dev),
                static_cast<unsigned long long>(folder.st_ino));
  std::istringstream lines(*table);
  for (std::string line; std::getline(lines, line);) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->".
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK" || file != id) continue;
    struct stat process {};
    // A process of another pid namespace shows as 0 or -1: it may be the person's.
    if (pid == "0" || pid == "-1") return true;
    if (::stat(("/proc/" + pid).c_str(), &process) == 0 && process.st_uid == ::geteuid()) return true;
  }
  return false;
}

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::string& folder, std::chrono::milliseconds limit) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const Clock::time_point start = Clock::now();
  Clock::time_point deadline = start + limit;
  Clock::time_point holders_seen{};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock(fd);
    const int refused = errno;
    if (refused == EINTR) continue;
    if (refused == EWOULDBLOCK && Clock::now() - holders_seen >= kHoldersLookup) {
      holders_seen = Clock::now();
      deadline = held_by_the_person(fd) ? start + limit : std::min(start + limit, start + kOthersLockWait);
    }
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
