// Why the last call of this thread failed: an error kind, and the server's
// last reply when it has one (the platform's "last response info").
#pragma once

#include <string>

namespace platform::wininet {

enum class Error {
  none,
  invalid_handle,      // 0, closed, or a handle of the wrong kind
  invalid_argument,    // empty name, CR/LF/NUL in an argument, port out of range
  not_supported,       // proxy access, a service other than FTP
  name_not_resolved,   // the server name has no address
  cannot_connect,      // refused or unreachable, or the server turned us away
  timeout,             // a connect, reply or data wait ran out
  connection_lost,     // the server closed or reset the connection
  protocol_error,      // a malformed or oversized reply
  login_failed,        // USER/PASS refused
  server_refused,      // the server answered a command with an error reply
  search_in_progress,  // a directory search is already open on the connection
  no_more_files,       // a search found nothing (more)
  file_exists,         // the local file exists and the caller asked not to replace it
  local_file_error,    // the local file could not be read or written
  name_not_encodable,  // a name has no form in the server's code page
  out_of_memory,       // a listing too large to be held: it ends where it broke off
  stopped,             // the person asked the waiting call to stop (the window's close, 退出, 断开)
};

struct ErrorInfo {
  Error code = Error::none;
  int reply_code = 0;       // the server's reply code, 0 when none
  std::string reply_text;   // the server's reply, lines joined by "\n"
  int system_error = 0;     // errno of a failed system call, 0 when none
};

// The last error of the calling thread; every API call clears or sets it.
const ErrorInfo& last_error();
// A short English description of an error kind, for logs.
const char* error_name(Error code);

}  // namespace platform::wininet
