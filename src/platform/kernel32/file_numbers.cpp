#include "platform/kernel32/file_numbers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/files/followed_links.h"
#include "platform/kernel32/paths.h"

namespace platform::kernel32 {
namespace {

// The runtime's file numbers are 16-bit.
constexpr int kLastFileNumber = 32767;

struct OpenFiles {
  std::mutex mutex;
  std::map<int, int> descriptors;  // file number -> descriptor
};

OpenFiles& open_files() {
  static OpenFiles instance;
  return instance;
}

}  // namespace

int file_open_append(std::string_view name) {
  auto native = native_path(name);
  if (!native) return -1;
  // Only through the links this program follows (platform/files).
  auto followed = files::followed_path(*native);
  if (!followed) return -1;
  int fd = open(followed->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  OpenFiles& files = open_files();
  std::lock_guard lock(files.mutex);
  for (int number = 1; number <= kLastFileNumber; ++number) {
    if (files.descriptors.count(number) == 0) {
      files.descriptors[number] = fd;
      return number;
    }
  }
  close(fd);
  return -1;
}

int file_close(int file_number) {
  OpenFiles& files = open_files();
  std::lock_guard lock(files.mutex);
  auto it = files.descriptors.find(file_number);
  if (it == files.descriptors.end()) return -1;
  int result = close(it->second) == 0 ? 1 : -1;
  files.descriptors.erase(it);
  return result;
}

}  // namespace platform::kernel32
