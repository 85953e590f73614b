#include "transfer/ftp_dat.h"

#include <algorithm>

#include "platform/profile/ini_document.h"
#include "platform/protect/protect.h"
#include "platform/text/text.h"

namespace transfer::ftp_dat {

namespace protect = platform::protect;

std::string connect_section(int32_t n) { return "Connect" + std::to_string(n); }

int16_t entry_count(std::string_view total_text) {
  const int32_t total = platform::text::to_long(total_text);
  return static_cast<int16_t>(std::clamp<int32_t>(total, 0, kMaxTotal));
}

std::string server_list_item(int32_t n, std::string_view server, std::string_view user) {
  return std::to_string(n) + "?" + std::string(server) + "?" + std::string(user);
}

std::string stored_password(std::string_view password, PasswordForm form) {
  return form == PasswordForm::Digest ? protect::password_digest(password) : protect::protect_text(password);
}

bool password_matches(std::string_view stored, std::string_view password, PasswordForm form) {
  if (stored == password) return true;
  if (form == PasswordForm::Digest) return protect::is_digest(stored) && protect::digest_matches(stored, password);
  if (!protect::is_protected(stored)) return false;
  auto plain = protect::unprotect_text(stored);
  return plain && *plain == password;
}

bool needs_digest_check(std::string_view stored, std::string_view password, PasswordForm form) {
  return form == PasswordForm::Digest && stored != password && protect::is_digest(stored);
}

bool storable(std::string_view value) {
  platform::profile::IniDocument probe;
  return probe.set_value(kOption, kServerName, value) && probe.value(kOption, kServerName) == value;
}

}  // namespace transfer::ftp_dat
