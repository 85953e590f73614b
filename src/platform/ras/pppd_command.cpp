#include "platform/ras/pppd_command.h"

#include <cstdio>

#include "platform/ras/ras.h"
#include "platform/text/text.h"

namespace platform::ras::detail {

namespace {

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8_char_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void wipe_secret(std::string& secret) {
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

std::string fit_field(std::string_view text, std::size_t width) {
  text = text.substr(0, text.find('\0'));
  std::size_t taken = 0;
  std::size_t used = 0;
  while (taken < text.size()) {
    std::size_t n = utf8_char_length(static_cast<unsigned char>(text[taken]));
    if (taken + n > text.size()) n = text.size() - taken;
    const std::size_t cost = platform::text::cp936_length(text.substr(taken, n));
    if (used + cost > width) break;
    used += cost;
    taken += n;
  }
  return std::string(text.substr(0, taken));
}

bool is_safe_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool is_dialling_number(std::string_view number) {
  constexpr std::string_view kMarks = "*#+,.- ()!@WwPpTt";
  for (const char c : number) {
    const bool ok = (c >= '0' && c <= '9') || kMarks.find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

std::string options_file_word(std::string_view text) {
  std::string word;
  word.reserve(text.size() * 4 + 2);  // one allocation: no stray copies of the secret
  word += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_ascii_alnum(c)) {
      word += ch;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      word += escaped;
    }
  }
  word += '"';
  return word;
}

std::vector<std::string> pppd_arguments(std::string_view entry_name, bool standard_peers_folder,
                                        std::string_view peer_path, std::string_view user_name,
                                        std::string_view phone_number,
                                        std::string_view options_path) {
  std::vector<std::string> args;
  if (standard_peers_folder) {
    args.insert(args.end(), {"call", std::string(entry_name)});
  } else {
    args.insert(args.end(), {"file", std::string(peer_path)});
  }
  args.emplace_back("nodetach");
  // Given after the peer's options, so they take precedence over its own.
  if (!user_name.empty()) args.insert(args.end(), {"user", std::string(user_name)});
  if (!phone_number.empty()) {
    args.insert(args.end(), {"set", std::string(kTelephoneVariable) + "=" + std::string(phone_number)});
  }
  if (!options_path.empty()) args.insert(args.end(), {"file", std::string(options_path)});
  return args;
}

}  // namespace platform::ras::detail
