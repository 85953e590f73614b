#include "ini/reading_rule.h"

#include <cerrno>

#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"

namespace ini {

IniReading::IniReading(std::string file, Walk walk) : file_(std::move(file)), walk_(walk) {}

IniReading::~IniReading() { finish(); }

bool IniReading::open() {
  if (profile_) return true;
  if (!platform::kernel32::file_exists(file_)) {
    int fileno = platform::kernel32::file_open_append(file_);
    if (fileno > 0) {
      platform::kernel32::file_close(fileno);
    } else if (!platform::kernel32::file_exists(file_)) {  // else another reading has just made it
      platform::runtime::message_box("提示", "文件不能被创建，请与管理员联系。");
      return false;
    }
  }
  load();
  return true;
}

void IniReading::load() {
  if (walk_ == Walk::decides) take_lock();
  profile_.emplace(file_);
}

void IniReading::take_lock() {
  lock_ = lock_folder_of(file_);
  // Rather than go on without the lock, a walk the person stopped while
  // another held it writes nothing.
  if (!lock_ && errno == ECANCELED) given_up_ = true;
}

std::string IniReading::read(const std::string& section, const std::string& key, const std::string& default_value) {
  if (!open()) return {};
  std::string value = profile_->value(section, key).value_or(kMissingValue);
  if (value == kMissingValue) {
    if (profile_->set_value(section, key, default_value)) changes_.fill_in(section, key, default_value);
    value = default_value;
  }
  return value;
}

bool IniReading::write(const std::string& section, const std::string& key, const std::string& value) {
  if (!profile_) load();
  if (!profile_->set_value(section, key, value)) return false;
  changes_.write(section, key, value);
  return true;
}

void IniReading::finish() {
  if (profile_ && !changes_.empty()) {
    if (walk_ == Walk::fills_in) take_lock();
    if (walk_ == Walk::fills_in && !given_up_) {
      // What others wrote since the file was read stays in it.
      profile_.emplace(file_);
      changes_.make_on(*profile_);
    }
    changes_.clear();
    if (!given_up_) profile_->save();
  }
  lock_.reset();
}

std::string read_key(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& default_value) {
  return IniReading(file).read(section, key, default_value);
}

}  // namespace ini
