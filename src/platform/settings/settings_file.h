// Where the host program's settings file lives, and the raw values in it
// with the overrides a test or the command line puts above them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::settings {

// $FTPWIN_SETTINGS when set (a relative one is taken from $PWD, the
// folder the program was started in), else $XDG_CONFIG_HOME/ftpwin/settings.ini,
// else ~/.config/ftpwin/settings.ini; empty when there is no home either
// (then every value is its default). use_file() takes precedence.
std::string file_path();
// Points the settings at another file; an empty path goes back to the
// places above.
void use_file(const std::string& native_path);

// A value held in memory above the file's, until cleared.
void set_override(std::string_view section, std::string_view key, std::string_view value);
void clear_overrides();

// The value of a key (override, else file, else `default_value`).
std::string value(std::string_view section, std::string_view key, std::string_view default_value);
// The keys of a section, the file's with the overrides over them.
std::vector<std::pair<std::string, std::string>> section(std::string_view section);

// Writes a key into the file, creating the file readable and writable by
// its owner only, and its folder for the owner only, when missing.
bool store(std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform::settings
