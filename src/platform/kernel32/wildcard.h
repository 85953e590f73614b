// Windows file masks: "*" any run of characters, "?" one character,
// letters compared without case (A-Z), and a mask ending in ".*" also
// matching the name without an extension, so "*.*" matches every name.
#pragma once

#include <string_view>

namespace platform::kernel32 {

bool mask_matches(std::string_view mask, std::string_view name);

// True for the masks that match every name ("*", "*.*", "**.*" ...), so a
// caller can tell once instead of matching each name.
bool mask_matches_every_name(std::string_view mask);

}  // namespace platform::kernel32
