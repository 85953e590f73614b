// An exclusive lock on a folder, for a walk over a file in it that reads,
// decides and writes: another process's walk over the same folder waits
// until this one has written, so neither decides on what the other is
// about to replace. The lock is flock(2) on a descriptor of the folder
// itself, so no lock file appears beside the person's files, and it lasts
// however the file is replaced (a new file renamed onto it). It is
// advisory: only walks that take it wait for it; readers never do.
//
//   if (auto lock = FolderLock::take("/home/me", std::chrono::seconds(30))) {
//     ... read Ftp.Dat, decide, write it ...
//   }  // released here
//
// Two locks of one process on one folder exclude each other as two
// processes' do. Anyone who may read the folder can lock it, so a lock that
// no process of the person's holds is waited for half a second at the most.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace platform::files {

class FolderLock {
 public:
  // Waits up to `limit` for the lock on `folder` (half a second at the most
  // while only other users' processes hold it), the windows kept drawn
  // meanwhile (platform/wait). nullopt, with errno set, when the folder
  // cannot be opened or locked, the lock was not had in time (ETIMEDOUT),
  // or the person asked to stop while it was held elsewhere (ECANCELED).
  static std::optional<FolderLock> take(const std::string& folder, std::chrono::milliseconds limit);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  ~FolderLock();  // releases the lock

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform::files
