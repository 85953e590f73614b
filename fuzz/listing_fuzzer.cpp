// Directory listings as a server may send them, MLSD and LIST, through the
// same steps as the client: parse the body, decode each name from the
// server's code page, keep the names that are safe.
//
// Promises checked: a parsed entry's name is not empty, ".", "..", and
// holds no "/", NUL, CR or LF; after decoding (UTF-8 or GB18030) a kept
// name holds no "\" either; a body gives the entries of its lines, one by
// one; folders have size 0; only MLSD times are UTC; a time is a real
// calendar time; a kept name converts back to the server's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/text/text.h"
#include "platform/kernel32/file_time.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/name_codec.h"

using namespace platform::wininet;
using platform::text::DateTime;

namespace {

// The rule written out again by hand, so a fault in is_safe_*_name itself
// shows too.
bool name_holds(std::string_view name, char c) { return name.find(c) != std::string_view::npos; }

void check_raw_name(std::string_view name) {
  FUZZ_CHECK(!name.empty() && name != "." && name != "..");
  FUZZ_CHECK(!name_holds(name, '/') && !name_holds(name, '\0') && !name_holds(name, '\r') && !name_holds(name, '\n'));
}

void check_entry(const ListingEntry& entry, ListingFormat format) {
  check_raw_name(entry.name);
  if (entry.is_folder) FUZZ_CHECK(entry.size == 0);
  if (entry.modified_is_utc) FUZZ_CHECK(format == ListingFormat::mlsd && entry.modified.has_value());
  if (entry.modified) {
    const auto t = platform::kernel32::file_time_to_system_time(*entry.modified);
    FUZZ_CHECK(t.has_value());
    FUZZ_CHECK(platform::text::is_valid_date(t->year, t->month, t->day));
    FUZZ_CHECK(t->hour >= 0 && t->hour <= 23 && t->minute >= 0 && t->minute <= 59 && t->second >= 0 &&
               t->second <= 59);
  }
}

// What the client keeps of an entry's name.
void check_decoded(const NameCodec& codec, const ListingEntry& entry) {
  const auto name = codec.from_server(entry.name);
  if (!name || !is_safe_entry_name(*name)) return;
  check_raw_name(*name);
  FUZZ_CHECK(!name_holds(*name, '\\'));
  FUZZ_CHECK(platform::text::is_valid_utf8(*name));
  // The client asks for the entry by this name: it must give the server's bytes back.
  const auto asked = codec.to_server(*name);
  FUZZ_CHECK(asked.has_value() && *asked == entry.name);
}

// The lines of a body as parse_listing splits them.
std::vector<std::string_view> lines_of(std::string_view body) {
  std::vector<std::string_view> lines;
  while (!body.empty()) {
    const std::size_t nl = body.find('\n');
    std::string_view line = body.substr(0, nl);
    body.remove_prefix(nl == std::string_view::npos ? body.size() : nl + 1);
    if (line.size() > kMaxListingLine) continue;  // no entry's line is this long
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// "Now" comes from the first bytes, so dates without a year meet every
// season, leap days and year ends; the rest is the listing body.
DateTime now_from(std::string_view& bytes) {
  DateTime now{2026, 12, 27, 13, 30, 0};
  if (bytes.size() < 3) return now;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  now.year = 1970 + b(0) % 131;
  now.month = 1 + b(1) % 12;
  now.day = 1 + b(2) % 31;
  while (!platform::text::is_valid_date(now.year, now.month, now.day)) --now.day;
  now.hour = b(2) % 24;
  bytes.remove_prefix(3);
  return now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const NameCodec utf8 = *NameCodec::create("UTF-8");
  static const NameCodec gb18030 = *NameCodec::create("GB18030");

  std::string_view body(reinterpret_cast<const char*>(data), size);
  const DateTime now = now_from(body);
  const std::vector<std::string_view> lines = lines_of(body);

  for (const ListingFormat format : {ListingFormat::mlsd, ListingFormat::list}) {
    const std::vector<ListingEntry> entries = parse_listing(body, format, now);
    std::vector<ListingEntry> one_by_one;
    for (std::string_view line : lines) {
      auto entry = format == ListingFormat::mlsd ? parse_mlsd_line(line) : parse_list_line(line, now);
      if (entry) one_by_one.push_back(std::move(*entry));
    }
    FUZZ_CHECK(entries == one_by_one);
    // Read as it arrives, in pieces whose sizes come from the data: the same.
    std::vector<ListingEntry> in_pieces;
    auto keep = [&](ListingEntry&& e) { in_pieces.push_back(std::move(e)); };
    ListingReader reader(format, now);
    for (std::string_view rest = body; !rest.empty();) {
      const std::size_t piece = 1 + static_cast<unsigned char>(rest[0]) % 97;
      reader.feed(rest.substr(0, piece), keep);
      rest.remove_prefix(std::min(piece, rest.size()));
    }
    reader.finish(keep);
    FUZZ_CHECK(in_pieces == entries);
    for (const ListingEntry& entry : entries) {
      check_entry(entry, format);
      check_decoded(utf8, entry);
      check_decoded(gb18030, entry);
    }
  }

  // Each style alone, on the whole input as one line too.
  for (std::string_view line : lines) {
    if (auto e = parse_unix_line(line, now)) check_entry(*e, ListingFormat::list);
    if (auto e = parse_dos_line(line)) check_entry(*e, ListingFormat::list);
  }
  if (auto e = parse_mlsd_line(body)) check_entry(*e, ListingFormat::mlsd);
  if (auto e = parse_unix_line(body, now)) check_entry(*e, ListingFormat::list);
  if (auto e = parse_dos_line(body)) check_entry(*e, ListingFormat::list);
  return 0;
}
