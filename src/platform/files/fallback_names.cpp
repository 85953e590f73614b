#include "platform/files/fallback_names.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string_view>

#include "platform/files/read_file.h"

namespace platform::files {

namespace {

constexpr std::string_view kPrefix = ".ftpw-";
constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kRandomDigits = 8;

// "<boot id>-<pid namespace>" of this process; empty where /proc does not tell.
const std::string& machine_tag() {
  static const std::string tag = [] {
    const auto boot = read_file("/proc/sys/kernel/random/boot_id");
    struct stat ns {};
    if (!boot || ::stat("/proc/self/ns/pid", &ns) != 0) return std::string();
    std::string hex;
    for (const char c : *boot)
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (hex.size() != 32) return std::string();
    char pid_space[24];
    std::snprintf(pid_space, sizeof pid_space, "%llx", static_cast<unsigned long long>(ns.st_ino));
    return hex + "-" + pid_space;
  }();
  return tag;
}

bool all_of(std::string_view text, int (*is)(int)) {
  for (const char c : text)
    if (!is(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

// The process of this machine that made the file of that name; 0 when the
// name is none of ours, another machine's, or of unknown maker.
pid_t maker_of(std::string_view name) {
  const std::string& tag = machine_tag();
  if (tag.empty() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  if (!name.starts_with(tag) || name.size() <= tag.size() || name[tag.size()] != '-') return 0;
  name.remove_prefix(tag.size() + 1);
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash > 10) return 0;
  const std::string_view pid = name.substr(0, dash), random = name.substr(dash + 1);
  if (!all_of(pid, isdigit) || random.size() != kRandomDigits || !all_of(random, isxdigit)) return 0;
  const long long value = std::stoll(std::string(pid));
  return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

// The process has ended: it is not there, or it is a zombie that its parent
// has not yet waited for (kill() still finds one), which writes no more.
bool has_ended(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;  // EPERM: someone else's, alive
  const auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  // "pid (name) S ...": the name may hold blanks and parentheses.
  const std::size_t name_end = stat->rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat->size()) return false;
  const char state = (*stat)[name_end + 2];
  return state == 'Z' || state == 'X';
}

}  // namespace

std::string fallback_name(const std::string& folder) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[96];
  const std::string& tag = machine_tag();
  if (tag.empty()) {
    std::snprintf(name, sizeof name, ".ftpw-%016llx.part", static_cast<unsigned long long>(random()));
  } else {
    std::snprintf(name, sizeof name, ".ftpw-%s-%ld-%08x.part", tag.c_str(), static_cast<long>(::getpid()),
                  static_cast<unsigned>(random() & 0xffffffffu));
  }
  return (folder == "/" ? "" : folder) + "/" + name;
}

void remove_abandoned_files(const std::string& folder) {
  const int saved = errno;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const pid_t maker = maker_of(entry->d_name);
      if (maker <= 0 || !has_ended(maker)) continue;
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
  }
  errno = saved;
}

}  // namespace platform::files
