#include "ini/reading_rule.h"

#include <string_view>

#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"

namespace ini {

namespace {
// The value a profile read gives when the key (or section, or file) is missing.
constexpr std::string_view kMissingValue = "Tarvo_Value";
}  // namespace

IniReading::IniReading(std::string file) : file_(std::move(file)) {}

IniReading::~IniReading() { finish(); }

bool IniReading::open() {
  if (profile_) return true;
  if (!platform::kernel32::file_exists(file_)) {
    int fileno = platform::kernel32::file_open_append(file_);
    if (fileno <= 0) {
      platform::runtime::message_box("提示", "文件不能被创建，请与管理员联系。");
      return false;
    }
    platform::kernel32::file_close(fileno);
  }
  profile_.emplace(file_);
  return true;
}

std::string IniReading::read(const std::string& section, const std::string& key, const std::string& default_value) {
  if (!open()) return {};
  std::string value = profile_->value(section, key).value_or(std::string(kMissingValue));
  if (value == kMissingValue) {
    profile_->set_value(section, key, default_value);
    value = default_value;
  }
  return value;
}

bool IniReading::write(const std::string& section, const std::string& key, const std::string& value) {
  if (!profile_) profile_.emplace(file_);
  return profile_->set_value(section, key, value);
}

void IniReading::finish() {
  if (profile_) profile_->save();
}

std::string read_key(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& default_value) {
  return IniReading(file).read(section, key, default_value);
}

}  // namespace ini
