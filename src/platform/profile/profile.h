// Private profile (INI) files: read a key with a default, write a key.
// See ini_document.h for the file rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/files/read_file.h"
#include "platform/profile/ini_document.h"

namespace platform::profile {

// File names are Windows-style, as the windows give them: a name without
// a folder is in the current directory.

// The key's value, or `default_value` when the file, the section or the
// key is missing, the file cannot be read, or the name cannot be
// translated.
std::string get_profile_string(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view default_value);

// Writes the key, creating the file (readable and writable by its owner
// only), the section and the key as needed, and keeping every other line
// of the file byte for byte. False when the write is refused (see
// IniDocument::set_value) or the file cannot be written, and when it is
// there but cannot be read (platform/files, read_file.h): it is never
// rebuilt from nothing in its place.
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

// A profile file read once for many reads and changes and written back
// once, for a caller that reads or writes many keys in a row: each key on
// its own would read and rewrite the whole file.
//
//   ProfileFile file("Ftp.Dat");
//   auto total = file.value("Option", "Total");
//   file.set_value("Connect1", "Port", "21");
//   file.save();  // the file as the same calls of set_profile_string leave it
class ProfileFile {
 public:
  // Reads the file now. A missing file reads as empty; one that is there
  // but cannot be read gives no value, and save() never writes it.
  explicit ProfileFile(std::string_view file);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // A change in memory, with the refusals of set_profile_string.
  bool set_value(std::string_view section, std::string_view key, std::string_view value);
  // Writes the changes made since the file was read or last saved, as one
  // replacement of the file (none when nothing changed). Where the file
  // changed on disk meanwhile, the changes are made again on what it
  // holds now, so no one else's key is lost. False when the write failed
  // or the file is there and cannot be read.
  bool save();

 private:
  std::optional<std::string> native_;  // nullopt when the name cannot be translated
  platform::files::FileContent read_;  // what the file held when read or last written
  IniDocument document_;
  std::vector<std::tuple<std::string, std::string, std::string>> changes_;
};

}  // namespace platform::profile
