// The platform's Internet layer for FTP: sessions, connections and directory
// searches behind opaque handles, with the session semantics the FTP session
// object relies on (one control connection, a server-side current directory,
// one directory search per connection at a time).
//
// Every function returns a neutral value on failure (0, false, nullopt) and
// never throws; last_error() (errors.h) says why, with the server's reply.
// Names and paths are UTF-8; local paths are native POSIX paths.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wininet/errors.h"

namespace platform::wininet {

// Opaque, non-zero for a live handle; 0 means none or failure.
using Handle = uint32_t;

// Values the callers pass, as the platform numbers them.
inline constexpr uint32_t kOpenTypePreconfig = 0;  // treated as direct: there is no proxy setting
inline constexpr uint32_t kOpenTypeDirect = 1;
inline constexpr uint32_t kServiceFtp = 1;
inline constexpr uint32_t kFlagPassive = 0x08000000;  // internet_connect: passive data connections
inline constexpr uint32_t kTransferAscii = 1;         // ftp_get_file / ftp_put_file
inline constexpr uint32_t kTransferBinary = 2;
inline constexpr uint32_t kConnectionLan = 0x02;      // internet_get_connected_state

// Attribute values of a search entry (the platform's file attribute bits).
inline constexpr uint32_t kAttributeDirectory = 16;
inline constexpr uint32_t kAttributeNormal = 128;

// Settings of a session, fixed at internet_open. The defaults suit a real
// server; tests shorten the time-outs.
struct Options {
  std::chrono::milliseconds connect_timeout{15'000};  // TCP connect, control and data
  // From a command to its final reply, the longest wait without progress
  // (data moving); a preliminary reply (1xx) is no progress. The greeting too.
  std::chrono::milliseconds reply_timeout{30'000};
  // Data connection set-up and every stall, within the reply time-out.
  std::chrono::milliseconds data_timeout{30'000};
  bool passive = false;    // data connections in passive mode (also kFlagPassive)
  std::string code_page;   // server names; empty: UTF-8 when FEAT offers it, else GB18030
  bool use_mlsd = true;    // list with MLSD when FEAT offers it, else LIST
  // About the most memory the entries of one listing may take, in bytes;
  // 0 = as much as the machine gives. A listing that cannot be held breaks
  // off there (out_of_memory), as one cut off by the server does.
  std::size_t listing_memory_limit = 0;
  // Receives every command sent ("> CWD pub", PASS shown as "> PASS ****")
  // and every reply line ("< 250 OK"), for debugging. May be empty.
  std::function<void(std::string_view line)> command_log;
};

// One entry of a directory search.
struct FindData {
  std::string name;  // UTF-8, never empty, ".", ".." or holding "/", "\", NUL, CR, LF
  uint32_t attributes = kAttributeNormal;  // kAttributeDirectory or kAttributeNormal
  uint64_t size = 0;                       // 0 for a folder
  // 100 ns ticks since 1601-01-01 (file_time.h); 0 when the server gave no time.
  uint64_t last_write_time = 0;
  // True for MLSD times, which are UTC. False for LIST times: those are the
  // server's clock in an unknown zone, stored as if they were UTC, and are
  // best shown as they are.
  bool time_is_utc = false;
};

struct FindFirstResult {
  Handle find = 0;                 // 0 when nothing matched or the search failed
  std::optional<FindData> entry;   // the first entry when find != 0
};

// A session: holds the options for its connections. agent is kept for
// reports only. access_type must be kOpenTypeDirect or kOpenTypePreconfig
// (there are no proxies); flags are accepted and ignored (every call blocks).
Handle internet_open(std::string_view agent, uint32_t access_type = kOpenTypeDirect, uint32_t flags = 0,
                     const Options& options = {});

// Connects and logs in: TCP connect, greeting, USER/PASS, FEAT, OPTS UTF8 ON
// when offered. port 0 means 21. An empty user logs in as "anonymous" (with
// password "anonymous@" when none is given). service must be kServiceFtp.
Handle internet_connect(Handle session, std::string_view server, int port, std::string_view user,
                        std::string_view password, uint32_t service = kServiceFtp, uint32_t flags = 0);

// Closes a session (and its connections), a connection (QUIT; and its
// search) or a search. False for 0 or a handle that is not open.
bool internet_close_handle(Handle handle);

// PWD: the folder as the server reports it.
std::optional<std::string> ftp_get_current_directory(Handle connection);
// CWD.
bool ftp_set_current_directory(Handle connection, std::string_view directory);

// Lists the current remote folder (MLSD or LIST, never with an argument) and
// starts a search over the entries whose names match the mask (wildcard.h;
// nullopt or empty = all). Fails with search_in_progress while another
// search of the connection is open (until internet_close_handle on it), and
// with no_more_files, leaving no search open, when nothing matches.
// A listing that breaks off (the connection drops or times out, the server
// reports a failure, it cannot be held) keeps the entries that arrived
// whole before the break; when there are none, the search fails with the
// break's error.
FindFirstResult ftp_find_first_file(Handle connection, std::optional<std::string_view> mask = std::nullopt);
// The next entry, or nullopt at the end: no_more_files, or the error that
// broke the listing off. The search stays open and keeps answering nullopt,
// with the same error, until it is closed.
std::optional<FindData> internet_find_next_file(Handle find);

// RETR into local_path, written to a temporary file beside it and renamed
// into place only when the whole file arrived and the server confirmed it.
// With fail_if_exists an existing local file (or link) is never replaced.
// A failure leaves no partial file and leaves an existing file untouched.
bool ftp_get_file(Handle connection, std::string_view remote_file, const std::string& local_path,
                  bool fail_if_exists, uint32_t transfer_type = kTransferBinary);
// STOR of a regular local file under remote_file.
bool ftp_put_file(Handle connection, const std::string& local_path, std::string_view remote_file,
                  uint32_t transfer_type = kTransferBinary);
// DELE.
bool ftp_delete_file(Handle connection, std::string_view remote_file);

// True when this machine has a network connection: a non-loopback interface
// that is up and carries a default route (IPv4 or IPv6). flags (may be null)
// receives kConnectionLan when connected, 0 otherwise.
bool internet_get_connected_state(uint32_t* flags);

}  // namespace platform::wininet
