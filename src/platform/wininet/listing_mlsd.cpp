// MLSD lines (RFC 3659, section 7): "fact=value;...; name". The facts end at
// the first blank; everything after that one blank is the name, blanks and
// semicolons included. A line whose facts do not read as facts (none at
// all, or one without "=") is not an entry: it is most likely the rest of a
// name that held a line break, and the LIST parsers skip such lines too.
#include "platform/wininet/file_time.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/whole_number.h"

namespace platform::wininet {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares s with a lower-case word, ignoring the case of ASCII letters in s.
bool is_word(std::string_view s, std::string_view lower_word) {
  if (s.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (lower(s[i]) != lower_word[i]) return false;
  }
  return true;
}

bool starts_with_word(std::string_view s, std::string_view lower_word) {
  return s.size() >= lower_word.size() && is_word(s.substr(0, lower_word.size()), lower_word);
}

// "YYYYMMDDHHMMSS" with optional ".sss" fractions (dropped), UTC.
std::optional<uint64_t> parse_mlsd_time(std::string_view v) {
  if (const std::size_t dot = v.find('.'); dot != std::string_view::npos) v = v.substr(0, dot);
  if (v.size() != 14) return std::nullopt;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto field = [&](std::size_t at, std::size_t len) { return *whole_number<int>(v.substr(at, len)); };
  text::DateTime t{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)};
  return file_time_from_datetime(t);
}

}  // namespace

std::optional<ListingEntry> parse_mlsd_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view facts = line.substr(0, space);
  if (facts.empty()) return std::nullopt;
  ListingEntry entry;
  entry.name = std::string(line.substr(space + 1));
  if (!is_safe_raw_name(entry.name)) return std::nullopt;

  std::string_view type;
  std::optional<uint64_t> size;
  while (!facts.empty()) {
    const std::size_t semi = facts.find(';');
    std::string_view fact = facts.substr(0, semi);
    facts.remove_prefix(semi == std::string_view::npos ? facts.size() : semi + 1);
    if (fact.empty()) continue;
    const std::size_t eq = fact.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    const std::string_view key = fact.substr(0, eq);
    const std::string_view value = fact.substr(eq + 1);
    if (is_word(key, "type")) {
      type = value;
    } else if (is_word(key, "size")) {
      size = whole_number<uint64_t>(value);
    } else if (is_word(key, "modify")) {
      entry.modified = parse_mlsd_time(value);
      entry.modified_is_utc = entry.modified.has_value();
    }
  }

  if (is_word(type, "dir")) {
    entry.is_folder = true;
  } else if (is_word(type, "file") || type.empty()) {
    entry.size = size.value_or(0);
  } else if (starts_with_word(type, "os.unix=slink") || starts_with_word(type, "os.unix=symlink")) {
    entry.is_link = true;
    entry.size = size.value_or(0);
  } else {
    return std::nullopt;  // cdir, pdir and kinds we cannot transfer
  }
  return entry;
}

}  // namespace platform::wininet
