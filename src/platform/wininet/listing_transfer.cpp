/*
 * Filters parsed entries into the store while a listing arrives. feed and finish pass each entry
 * to keep, which decodes, checks and matches its name. Once held_ turns false it stays so, and
 * later entries are dropped.
 */
#include "platform/wininet/listing_transfer.h"

#include <cerrno>
#include <new>
#include <optional>
#include <utility>

#include "platform/wininet/wildcard.h"

namespace platform::wininet {

ListingTransfer::ListingTransfer(Socket data, ListingFormat format, std::string_view mask, const NameCodec& codec,
                                 std::size_t memory_limit, const text::DateTime& now_utc)
    : data_(std::move(data)),
      reader_(format, now_utc),
      mask_(mask),
      every_name_(mask_matches_every_name(mask)),
      codec_(codec),
      memory_limit_(memory_limit) {}

void ListingTransfer::keep(ListingEntry&& e) {
  if (!held_) return;
  std::optional<std::string> decoded;
  std::string_view name = e.name;
  // A UTF-8 name is only validated and used in place, without a copy; names that fail validation
  // or decoding are skipped and the listing goes on.
  if (codec_.is_utf8()) {
    if (!text::is_valid_utf8(name)) return;
  } else {
    decoded = codec_.from_server(name);
    if (!decoded) return;
    name = *decoded;
  }
  // Every parser gives a name that keeps the raw rule, so an undecoded name
  // needs only the check that decoding adds.
  const bool safe = decoded ? is_safe_entry_name(name) : name.find('\\') == std::string_view::npos;
  if (!safe || (!every_name_ && !matches_mask(name, mask_))) return;
  entries_.add(name, e.is_folder, e.is_folder ? 0 : e.size, e.modified.value_or(0), e.modified_is_utc);
  // Tested after adding, so the entry that crosses the limit is still in the store.
  if (memory_limit_ != 0 && entries_.bytes_held() > memory_limit_) held_ = false;
}

bool ListingTransfer::feed(std::string_view piece) {
  try {
    reader_.feed(piece, [this](ListingEntry&& e) { keep(std::move(e)); });
  } catch (const std::bad_alloc&) {
    // Running out of memory ends the same way as reaching the limit: entries already stored stay,
    // and the caller sees false.
    held_ = false;
  }
  return held_;
}

bool ListingTransfer::finish() {
  try {
    reader_.finish([this](ListingEntry&& e) { keep(std::move(e)); });
  } catch (const std::bad_alloc&) {
    held_ = false;
  }
  return held_;
}

void ListingTransfer::end_with(ErrorInfo why) {
  data_.reset();
  end_ = std::move(why);
}

}  // namespace platform::wininet
