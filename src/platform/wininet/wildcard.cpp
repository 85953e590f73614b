#include "platform/wininet/wildcard.h"

#include "platform/kernel32/wildcard.h"

namespace platform::wininet {

bool mask_matches_every_name(std::string_view mask) {
  return mask.empty() || kernel32::mask_matches_every_name(mask);
}

bool matches_mask(std::string_view name, std::string_view mask) {
  if (mask.find('/') != std::string_view::npos || mask.find('\\') != std::string_view::npos) return false;
  if (mask.empty()) return true;
  return kernel32::mask_matches(mask, name);
}

}  // namespace platform::wininet
