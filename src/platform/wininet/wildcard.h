// File-name masks with the platform's wildcard rules, matched on our side so
// that a mask never reaches the server's listing command.
#pragma once

#include <string_view>

namespace platform::wininet {

// "*" matches any run of characters, "?" exactly one character (a whole UTF-8
// sequence), everything else itself with ASCII letters compared without case.
// As on the platform, "*.*" matches every name (also one without a dot), a
// trailing ".*" also matches a name without an extension, and an empty mask
// matches everything. A mask holding "/" or "\" (a path) matches nothing.
bool matches_mask(std::string_view name, std::string_view mask);
// True when the mask matches every name: no name needs to be matched.
bool mask_matches_every_name(std::string_view mask);

}  // namespace platform::wininet
