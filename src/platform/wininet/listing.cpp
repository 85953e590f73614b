/*
 * Holds the name rules and joins the line parsers into one reader. ListingReader splits the pieces
 * into lines and calls parse, which picks the parser by format; parse_listing runs the same path
 * over a body already complete.
 */
#include "platform/wininet/listing.h"

namespace platform::wininet {

bool is_safe_raw_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\0' || c == '\r' || c == '\n') return false;
  }
  return true;
}

bool is_safe_entry_name(std::string_view name) {
  return is_safe_raw_name(name) && name.find('\\') == std::string_view::npos;
}

bool parse_list_line(std::string_view line, const text::DateTime& now_utc, ListingEntry& entry) {
  // Unix is tried first, DOS only when that fails. Both leave entry untouched on failure, so a
  // false return means it still holds its former value.
  if (parse_unix_line(line, now_utc, entry)) return true;
  auto dos = parse_dos_line(line);
  if (!dos) return false;
  entry = std::move(*dos);
  return true;
}

std::optional<ListingEntry> parse_list_line(std::string_view line, const text::DateTime& now_utc) {
  ListingEntry entry;
  if (!parse_list_line(line, now_utc, entry)) return std::nullopt;
  return entry;
}

bool ListingReader::parse(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return false;
  if (format_ != ListingFormat::mlsd) return parse_list_line(line, now_, entry_);
  auto entry = parse_mlsd_line(line);
  if (!entry) return false;
  entry_ = std::move(*entry);
  return true;
}

std::vector<ListingEntry> parse_listing(std::string_view body, ListingFormat format,
                                        const text::DateTime& now_utc) {
  std::vector<ListingEntry> entries;
  auto keep = [&](ListingEntry&& e) { entries.push_back(std::move(e)); };
  ListingReader reader(format, now_utc);
  reader.feed(body, keep);
  // The body is taken as whole, so a last line without a line end counts too.
  reader.finish(keep);
  return entries;
}

}  // namespace platform::wininet
