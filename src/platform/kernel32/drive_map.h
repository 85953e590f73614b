// Which native folder each drive letter and each network share stands for.
// C: is "/" unless the host's settings say otherwise; other letters and
// shares exist only where a map names them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel32 {

// Replaces the drive map. Letters are taken without case; folders must be
// absolute native paths (others are ignored). C: stays "/" when the map
// does not name it. The current directory is worked out afresh afterwards.
void set_drive_map(const std::map<char, std::string>& letter_to_folder);
std::map<char, std::string> drive_map();
// The folder of a drive letter, or nullopt when the letter is not mapped.
std::optional<std::string> drive_folder(char letter);

// Replaces the share map used for "\\host\share\..." paths. Keys are
// "host\share" (a leading "\\" and "/" separators are accepted), compared
// without case; folders must be absolute native paths.
void set_share_map(const std::map<std::string, std::string>& share_to_folder);
std::optional<std::string> share_folder(std::string_view host_and_share);
// The share map with its keys as "host\share" in lower case.
std::map<std::string, std::string> share_map();

// Changes whenever either map changes, so cached translations can tell.
uint64_t drive_map_generation();

}  // namespace platform::kernel32
