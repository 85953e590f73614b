#include "platform/profile/profile.h"

#include <mutex>

#include "platform/files/read_file.h"
#include "platform/kernel32/paths.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/ini_file.h"

namespace platform::profile {
namespace {

// One read-change-write at a time, so two writes in this process never
// lose one another's key.
std::mutex& write_mutex() {
  static std::mutex instance;
  return instance;
}

}  // namespace

std::string get_native_profile_string(const std::string& native_file, std::string_view section,
                                      std::string_view key, std::string_view default_value) {
  auto bytes = files::read_file(native_file);
  if (!bytes) return std::string(default_value);
  return IniDocument(*bytes).value(section, key).value_or(std::string(default_value));
}

bool set_native_profile_string(const std::string& native_file, std::string_view section, std::string_view key,
                               std::string_view value) {
  std::lock_guard lock(write_mutex());
  const files::FileContent file = files::read_file_content(native_file);
  // What cannot be read is not rebuilt from nothing in its place.
  if (file.unreadable()) return false;
  IniDocument document(file.bytes);
  if (!document.set_value(section, key, value)) return false;
  std::string changed = document.bytes();
  if (!file.missing() && changed == file.bytes) return true;
  return replace_file(native_file, changed);
}

std::vector<std::pair<std::string, std::string>> native_profile_section(const std::string& native_file,
                                                                        std::string_view section) {
  auto bytes = files::read_file(native_file);
  if (!bytes) return {};
  return IniDocument(*bytes).entries(section);
}

std::string get_profile_string(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view default_value) {
  auto native = kernel32::native_path(file);
  if (!native) return std::string(default_value);
  return get_native_profile_string(*native, section, key, default_value);
}

bool set_profile_string(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) {
  auto native = kernel32::native_path(file);
  return native && set_native_profile_string(*native, section, key, value);
}

ProfileFile::ProfileFile(std::string_view file) : native_(kernel32::native_path(file)) {
  if (native_) read_ = files::read_file_content(*native_);
  document_ = IniDocument(read_.bytes);
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
  return document_.value(section, key);
}

bool ProfileFile::set_value(std::string_view section, std::string_view key, std::string_view value) {
  if (!native_ || !document_.set_value(section, key, value)) return false;
  changes_.emplace_back(section, key, value);
  return true;
}

bool ProfileFile::save() {
  if (changes_.empty()) return true;
  std::lock_guard lock(write_mutex());
  const files::FileContent now = files::read_file_content(*native_);
  if (now.unreadable()) {
    changes_.clear();
    read_ = now;
    return false;  // what cannot be read is not rebuilt from nothing in its place
  }
  if (now != read_) {
    document_ = IniDocument(now.bytes);
    for (const auto& [section, key, value] : changes_) document_.set_value(section, key, value);
  }
  changes_.clear();
  std::string changed = document_.bytes();
  if (!now.missing() && changed == now.bytes) {
    read_ = now;
    return true;
  }
  if (!replace_file(*native_, changed)) {
    read_ = now;
    return false;
  }
  read_ = files::FileContent{std::move(changed), 0};
  return true;
}

}  // namespace platform::profile
