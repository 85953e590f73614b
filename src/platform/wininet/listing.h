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
// The same for a reader that parses line after line: fills `entry`, whose
// name's buffer is used again, and returns false where the form above gives
// nullopt (`entry` is then left as it was).
bool parse_unix_line(std::string_view line, const text::DateTime& now_utc, ListingEntry& entry);

// A DOS/IIS line: "01-02-26  03:04PM       <DIR>          name" or with a
// size in place of <DIR>; two- or four-digit years, 12- or 24-hour times.
// A name keeps its own leading blanks where the layout tells them from the
// padding: after the one blank that follows a size, and after IIS's <DIR>
// column (listing_dos.cpp).
std::optional<ListingEntry> parse_dos_line(std::string_view line);

// A LIST line of either style.
std::optional<ListingEntry> parse_list_line(std::string_view line, const text::DateTime& now_utc);
// The same into `entry`, as parse_unix_line's second form; false for no entry.
bool parse_list_line(std::string_view line, const text::DateTime& now_utc, ListingEntry& entry);

// A listing entry's line is never near this long (a name of 255 bytes, a
// link target of 4,096, the columns or facts before them): a longer line is
// no entry, and is skipped without being held.
inline constexpr std::size_t kMaxListingLine = 64 * 1024;

// Reads a listing as its pieces arrive, in pieces of any size: every whole
// line (ending in CR LF or LF) is parsed as soon as its end is there, and
// only the unfinished line is kept between pieces.
class ListingReader {
 public:
  ListingReader(ListingFormat format, const text::DateTime& now_utc) : format_(format), now_(now_utc) {}

  // Calls on_entry(ListingEntry&&) for each entry of the lines that end in
  // this piece, in the server's order.
  template <class OnEntry>
  void feed(std::string_view piece, OnEntry&& on_entry);
  // The last line, when the listing did not end with a line end. Only for a
  // listing known to be whole: the last line of one that broke off may be a
  // name cut short.
  template <class OnEntry>
  void finish(OnEntry&& on_entry);

 private:
  // Parses a line into entry_; false for a line that gives no entry.
  bool parse(std::string_view line);

  ListingFormat format_;
  text::DateTime now_;
  // The entry of the last line, kept so that its name's buffer serves the
  // next lines (no allocation per entry for a caller that does not keep it).
  ListingEntry entry_;
  std::string partial_;     // the line begun in an earlier piece
  bool skipping_ = false;   // inside a line longer than kMaxListingLine
};

// A whole listing body: the entries of every line that parses, in the
// server's order.
std::vector<ListingEntry> parse_listing(std::string_view body, ListingFormat format,
                                        const text::DateTime& now_utc);

// The name rule of the promise above, on the server's bytes.
bool is_safe_raw_name(std::string_view name);
// The rule for a decoded (UTF-8) name: also no "\". A name that passes
// cannot lead a local file outside the folder it is meant for.
bool is_safe_entry_name(std::string_view name);

template <class OnEntry>
void ListingReader::feed(std::string_view piece, OnEntry&& on_entry) {
  while (!piece.empty()) {
    const std::size_t nl = piece.find('\n');
    if (nl == std::string_view::npos) {
      if (skipping_) return;
      if (partial_.size() + piece.size() > kMaxListingLine) {
        skipping_ = true;
        partial_.clear();
      } else {
        partial_.append(piece);
      }
      return;
    }
    std::string_view line = piece.substr(0, nl);
    piece.remove_prefix(nl + 1);
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (!partial_.empty()) {
      if (partial_.size() + line.size() > kMaxListingLine) {
        partial_.clear();
        continue;
      }
      partial_.append(line);
      line = partial_;
    } else if (line.size() > kMaxListingLine) {
      continue;
    }
    if (parse(line)) on_entry(std::move(entry_));
    partial_.clear();
  }
}

template <class OnEntry>
void ListingReader::finish(OnEntry&& on_entry) {
  if (!skipping_ && !partial_.empty()) {
    if (parse(partial_)) on_entry(std::move(entry_));
  }
  partial_.clear();
  skipping_ = false;
}

}  // namespace platform::wininet
