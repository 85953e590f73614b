#include "platform/kernel32/wildcard.h"

#include <vector>

namespace platform::kernel32 {
namespace {

// UTF-8 into code points, so "?" takes one character; a stray byte counts
// as one character of its own.
std::vector<char32_t> characters(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + length > s.size()) length = 1;
    char32_t c = length == 1 ? b : (b & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    out.push_back(c);
    i += length;
  }
  return out;
}

// Glob matching with one backtrack point for the last "*".
bool glob(const std::vector<char32_t>& mask, const std::vector<char32_t>& name) {
  std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && mask[m] == name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool mask_matches_every_name(std::string_view mask) {
  if (mask.ends_with(".*")) mask.remove_suffix(2);
  return !mask.empty() && mask.find_first_not_of('*') == std::string_view::npos;
}

bool mask_matches(std::string_view mask, std::string_view name) {
  if (mask.empty()) return false;
  auto name_chars = characters(name);
  if (glob(characters(mask), name_chars)) return true;
  // "name.*" also stands for "name" without any extension.
  if (mask.size() >= 2 && mask.ends_with(".*") && name.find('.') == std::string_view::npos)
    return glob(characters(mask.substr(0, mask.size() - 2)), name_chars);
  return false;
}

}  // namespace platform::kernel32
