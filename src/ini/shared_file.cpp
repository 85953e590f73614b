#include "ini/shared_file.h"

#include <cerrno>
#include <chrono>

#include "platform/files/new_file.h"
#include "platform/kernel32/paths.h"
#include "platform/settings/settings.h"

namespace ini {

std::optional<platform::files::FolderLock> lock_folder_of(const std::string& file) {
  const std::optional<std::string> native = platform::kernel32::native_path(file);
  if (!native) {
    errno = ENOENT;
    return std::nullopt;
  }
  return platform::files::FolderLock::take(platform::files::folder_of(*native),
                                           std::chrono::seconds(platform::settings::reply_timeout_seconds()));
}

void Changes::fill_in(const std::string& section, const std::string& key, const std::string& value) {
  changes_.push_back({true, section, key, value});
}

void Changes::write(const std::string& section, const std::string& key, const std::string& value) {
  changes_.push_back({false, section, key, value});
}

void Changes::make_on(platform::profile::ProfileFile& file) const {
  for (const Change& c : changes_) {
    if (c.fill_in && file.value(c.section, c.key).value_or(kMissingValue) != kMissingValue) continue;
    file.set_value(c.section, c.key, c.value);
  }
}

}  // namespace ini
