// Local file, shell and INI services of the session object.
#include "ftp/nvo_ftp.h"
#include "ini/reading_rule.h"
#include "platform/kernel32/kernel32.h"
#include "platform/shell/shell.h"

namespace ftp {

std::string nvo_ftp::uf_getcurrentdir() {
  auto dir = platform::kernel32::get_current_directory();
  if (!dir) return std::string(kUnknownFolder);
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

std::string nvo_ftp::uf_readini(const std::string& as_filename, const std::string& as_section,
                                const std::string& as_key, const std::string& as_default) {
  return ini::read_key(as_filename, as_section, as_key, as_default);
}

}  // namespace ftp
