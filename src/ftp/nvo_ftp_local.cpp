// Local file, shell and INI services of the session object.
#include "ftp/ini_reading_rule.h"
#include "ftp/nvo_ftp.h"
#include "platform/kernel32/kernel32.h"
#include "platform/profile/profile.h"
#include "platform/shell/shell.h"

namespace ftp {

namespace {
// The value a profile read gives when the key (or section, or file) is missing.
constexpr std::string_view kMissingValue = "Tarvo_Value";
}  // namespace

std::string nvo_ftp::uf_getcurrentdir() {
  auto dir = platform::kernel32::get_current_directory();
  if (!dir) return std::string(kEndOfList);
  return *dir;
}

bool nvo_ftp::uf_setcurrentdir(const std::string& as_currentdir) {
  return platform::kernel32::set_current_directory(as_currentdir);
}

int16_t nvo_ftp::uf_getdrivetype(const std::string& as_diskpath) {
  return static_cast<int16_t>(platform::kernel32::get_drive_type(as_diskpath));
}

bool nvo_ftp::uf_deletefile(const std::string& as_filename) { return platform::kernel32::delete_file(as_filename); }

bool nvo_ftp::uf_actionfile(uint32_t aul_hwnd, const std::string& as_filename) {
  (void)aul_hwnd;  // the opened program gets no owner window here
  return platform::shell::open_file(as_filename) > 32;
}

std::string nvo_ftp::uf_cutstring(std::string_view as_string, std::string_view as_posstring, int32_t ai_pos) {
  // An empty separator never occurs: the text is one field.
  if (as_posstring.empty()) return ai_pos <= 1 ? std::string(as_string) : std::string();
  for (int32_t i = 1; i <= ai_pos - 1; ++i) {
    std::size_t at = as_string.find(as_posstring);
    if (at == std::string_view::npos) return {};
    as_string.remove_prefix(at + as_posstring.size());
  }
  std::size_t at = as_string.find(as_posstring);
  return std::string(at == std::string_view::npos ? as_string : as_string.substr(0, at));
}

IniReading::IniReading(std::string file) : file_(std::move(file)) {}

IniReading::~IniReading() { finish(); }

bool IniReading::open() {
  if (profile_) return true;
  if (!platform::kernel32::file_exists(file_)) {
    int fileno = platform::kernel32::file_open_append(file_);
    if (fileno <= 0) {
      show_notice("文件不能被创建，请与管理员联系。");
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

std::string read_ini_key(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& default_value) {
  return IniReading(file).read(section, key, default_value);
}

std::string nvo_ftp::uf_readini(const std::string& as_filename, const std::string& as_section,
                                const std::string& as_key, const std::string& as_default) {
  return read_ini_key(as_filename, as_section, as_key, as_default);
}

}  // namespace ftp
