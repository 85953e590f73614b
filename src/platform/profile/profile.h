// Private profile (INI) files: read a key with a default, write a key.
// See ini_document.h for the file rules.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::profile {

// File names are Windows-style, as the windows give them: a name without
// a folder is in the current directory.

// The key's value, or `default_value` when the file, the section or the
// key is missing (or the name cannot be translated).
std::string get_profile_string(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view default_value);

// Writes the key, creating the file (readable and writable by its owner
// only), the section and the key as needed, and keeping every other line
// of the file byte for byte. False when the write is refused (see
// IniDocument::set_value) or the file cannot be written.
bool set_profile_string(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value);

// The same on a native path, for the program's own files.
std::string get_native_profile_string(const std::string& native_file, std::string_view section,
                                      std::string_view key, std::string_view default_value);
bool set_native_profile_string(const std::string& native_file, std::string_view section, std::string_view key,
                               std::string_view value);
// The keys and values of a section, in file order.
std::vector<std::pair<std::string, std::string>> native_profile_section(const std::string& native_file,
                                                                        std::string_view section);

}  // namespace platform::profile
