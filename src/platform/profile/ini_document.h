// The text of a profile (INI) file, held line by line as its bytes, so
// that what a change does not touch is written back exactly as it was.
//
// Reading follows the platform's profile rules: a section is a line
// "[name]", a key is a line "name=value"; names are compared without
// regard to case (A-Z), blanks (spaces and tabs) around names and values
// do not count, and a value in matching quotes ('...' or "...") is given
// without them. Lines starting with ";" are comments; they and any line
// that is neither a section nor a key are kept and never match. The first
// section and the first key of a name win.
//
// The file's bytes are GB18030 (byte for byte GBK for every GBK
// character); names and values are UTF-8 in the program.
//
// Sections are found through an index and each holds its own lines, so a
// read or a change costs the size of its section, not of the file: a file
// of tens of thousands of sections reads and changes key by key at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::profile {

class IniDocument {
 public:
  explicit IniDocument(std::string_view file_bytes = {});

  // The file's bytes with the changes made so far.
  std::string bytes() const;

  // The value of a key, or nullopt when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The keys and values of a section, in file order (first of a name).
  std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

  // Sets a key, adding the section and the key where missing: a new key
  // goes after the section's last key, a new section at the end of the
  // file. New lines end as the file's first line does (CR LF for a new
  // file). Refused (false, nothing changed) when the text could add a line
  // or a section or could not be read back as given: a CR, LF or NUL
  // anywhere, an empty name, a "]" in the section, a "=" in the key or a
  // key starting with "[" or ";", or text that is not UTF-8.
  bool set_value(std::string_view section, std::string_view key, std::string_view value);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string raw;  // without its line end
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;             // section or key name, UTF-8, blanks removed
    std::size_t value_start = 0;  // where a key's value begins in `raw`
  };
  // The lines before the first section (block 0), or one section: its
  // header and every line up to the next header.
  using Block = std::vector<Line>;

  static Line classify(std::string raw, std::string end);
  static std::string read_value(const Line& line);
  // The block of the first section of that name.
  const Block* find_section(std::string_view name) const;
  Block* find_section(std::string_view name);
  // The last line of the file, or null for an empty one.
  Line* last_line();
  void append(Line line);
  void insert_line(Block& block, std::size_t at, std::string raw);

  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> first_block_;  // section name in lower case -> block
  std::string line_end_ = "\r\n";
};

}  // namespace platform::profile
