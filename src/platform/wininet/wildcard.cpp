#include "platform/wininet/wildcard.h"

#include <cstddef>

namespace platform::wininet {

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UTF-8 sequence that starts at s[i] (1 for a stray byte).
std::size_t char_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Iterative glob match with one backtracking point: linear in practice and
// never recursive, so a hostile mask cannot exhaust the stack.
bool glob(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t star_m = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star_m = m++;
      star_n = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += char_length(name, n);
    } else if (m < mask.size() && fold(mask[m]) == fold(name[n])) {
      ++m;
      ++n;
    } else if (star_m != std::string_view::npos) {
      m = star_m + 1;
      star_n += char_length(name, star_n);
      n = star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool matches_mask(std::string_view name, std::string_view mask) {
  if (mask.find('/') != std::string_view::npos || mask.find('\\') != std::string_view::npos) return false;
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  if (glob(name, mask)) return true;
  // "name.*" also stands for "name" without any extension.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos) {
    return glob(name, mask.substr(0, mask.size() - 2));
  }
  return false;
}

}  // namespace platform::wininet
