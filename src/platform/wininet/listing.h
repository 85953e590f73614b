// Directory listings as servers send them: MLSD lines (RFC 3659 facts) and
// LIST lines in the Unix ("ls -l") and DOS/IIS styles. Pure functions.
//
// Promise of every parser: an entry it returns has a non-empty name that is
// not "." or ".." and holds no "/", NUL, CR or LF. The names are still in the
// server's code page, where a GBK trail byte can be 0x5C, so the backslash
// is checked after decoding (is_safe_entry_name). Lines that cannot be
// parsed, and entries with such names, give nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace platform::wininet {

struct ListingEntry {
  std::string name;  // the bytes the server sent, in the server's code page
  bool is_folder = false;
  uint64_t size = 0;  // 0 for folders and device files
  // 100 ns ticks since 1601 (file_time.h), when the line carries a time.
  std::optional<uint64_t> modified;
  // MLSD times are UTC by definition. A LIST time is the server's clock in an
  // unknown zone: it is stored as if it were UTC, and this flag stays false.
  bool modified_is_utc = false;
  bool is_link = false;  // a symbolic link (its target is not followed)

  friend bool operator==(const ListingEntry&, const ListingEntry&) = default;
};

enum class ListingFormat { mlsd, list };

// An MLSD line "fact=value;fact=value; name". Types dir and file give
// entries, OS.unix=slink / symlink give file entries marked as links;
// cdir, pdir and any other type give nullopt, and so does a line without
// facts or with a fact that has no "=" or no name.
std::optional<ListingEntry> parse_mlsd_line(std::string_view line);

// A Unix line, e.g. "drwxr-xr-x 2 user group 4096 Jan  1 12:00 name", with
// a year instead of the time, an ISO date "2026-01-02 15:04", no group
// column, numeric ids, device files ("1, 3" instead of a size), links
// ("name -> target" gives "name") and names with blanks. A date without a
// year is placed in the most recent year that does not put it more than a
// day after `now_utc` (the day allows for servers ahead of us).
std::optional<ListingEntry> parse_unix_line(std::string_view line, const text::DateTime& now_utc);

// A DOS/IIS line: "01-02-26  03:04PM       <DIR>          name" or with a
// size in place of <DIR>; two- or four-digit years, 12- or 24-hour times.
std::optional<ListingEntry> parse_dos_line(std::string_view line);

// A LIST line of either style.
std::optional<ListingEntry> parse_list_line(std::string_view line, const text::DateTime& now_utc);

// A whole listing body (lines ending in CR LF or LF): the entries of every
// line that parses, in the server's order.
std::vector<ListingEntry> parse_listing(std::string_view body, ListingFormat format,
                                        const text::DateTime& now_utc);

// The name rule of the promise above, on the server's bytes.
bool is_safe_raw_name(std::string_view name);
// The rule for a decoded (UTF-8) name: also no "\". A name that passes
// cannot lead a local file outside the folder it is meant for.
bool is_safe_entry_name(std::string_view name);

}  // namespace platform::wininet
