// One listing as it arrives on its data connection: each piece is parsed as
// soon as it is received (listing.h), and the entries whose names can be
// used and match the search's mask are kept (entry_store.h). The connection
// that opened it reads it piece by piece, as its search needs entries, and
// ends it (ftp_connection.h); the search hands out what it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "platform/wininet/entry_store.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/name_codec.h"
#include "platform/wininet/result.h"
#include "platform/wininet/socket.h"

namespace platform::wininet {

class ListingTransfer {
 public:
  // `codec` is the connection's, which outlives every piece fed in.
  // memory_limit 0: none.
  ListingTransfer(Socket data, ListingFormat format, std::string_view mask, const NameCodec& codec,
                  std::size_t memory_limit, const text::DateTime& now_utc);

  const EntryStore& entries() const { return entries_; }
  // The data connection is still open: more entries may come.
  bool open() const { return data_.valid(); }
  // Why the entries end, once the listing ended: no_more_files for a whole
  // listing, else the error that broke it off.
  const ErrorInfo& end() const { return end_; }

  // For the connection that reads it.
  int data_fd() const { return data_.fd(); }
  // Parses a piece; false when its entries can no longer be held.
  bool feed(std::string_view piece);
  // Takes the last, unterminated line: only once the server reported the
  // listing whole, since on a break it may be a name cut short. false when
  // it cannot be held.
  bool finish();
  // Closes the data connection (when open) and records why the entries end.
  void end_with(ErrorInfo why);

 private:
  void keep(ListingEntry&& entry);

  Socket data_;
  ListingReader reader_;
  std::string mask_;
  bool every_name_;
  const NameCodec& codec_;
  std::size_t memory_limit_;
  bool held_ = true;
  EntryStore entries_;
  ErrorInfo end_;
};

}  // namespace platform::wininet
