// The live handles: sessions, their connections and the connections'
// directory searches. Handles are never reused within a process run (until
// the 31-bit counter wraps), so a stale handle fails instead of reaching a
// new object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/wininet/ftp_connection.h"
#include "platform/wininet/listing_transfer.h"
#include "platform/wininet/wininet.h"

namespace platform::wininet {

struct SessionState {
  std::string agent;
  Options options;
};

// A connection with the lock that keeps its operations one at a time.
struct ConnectionState {
  std::mutex mutex;
  std::unique_ptr<FtpConnection> ftp;
};

// A search over a listing that its connection may still be reading: the
// connection's lock also guards the listing and `next`.
struct SearchState {
  std::shared_ptr<ConnectionState> connection;
  std::shared_ptr<ListingTransfer> listing;
  std::size_t next = 0;  // the entry to hand out next
};

class HandleTable {
 public:
  static HandleTable& instance();

  Handle add_session(std::shared_ptr<SessionState> session);
  // 0 when the session is gone (closed meanwhile).
  Handle add_connection(Handle session, std::shared_ptr<ConnectionState> connection);
  // 0 when the connection is gone or already has a search.
  Handle add_search(Handle connection, std::shared_ptr<SearchState> search);

  std::shared_ptr<SessionState> session(Handle h);
  std::shared_ptr<ConnectionState> connection(Handle h);
  std::shared_ptr<SearchState> search(Handle h);
  bool has_search(Handle connection);

  // Removes the handle and everything under it; the connections removed are
  // handed back so their QUIT runs outside the table's lock. false when the
  // handle is not live.
  bool remove(Handle h, std::vector<std::shared_ptr<ConnectionState>>& closed);

 private:
  enum class Kind { session, connection, search };
  struct Record {
    Kind kind;
    Handle parent = 0;  // session of a connection, connection of a search
    Handle child = 0;   // the search of a connection
    std::shared_ptr<SessionState> session;
    std::shared_ptr<ConnectionState> connection;
    std::shared_ptr<SearchState> search;
  };

  Handle next_handle();
  Record* find(Handle h, Kind kind);
  void remove_locked(Handle h, std::vector<std::shared_ptr<ConnectionState>>& closed);

  std::mutex mutex_;
  std::map<Handle, Record> records_;
  Handle counter_ = 0;
};

}  // namespace platform::wininet
