#include "platform/wininet/errors.h"

#include "platform/wininet/result.h"

namespace platform::wininet {

namespace {
thread_local ErrorInfo t_last_error;
}

const ErrorInfo& last_error() { return t_last_error; }

void set_last_error(ErrorInfo info) { t_last_error = std::move(info); }

const char* error_name(Error code) {
  switch (code) {
    case Error::none: return "no error";
    case Error::invalid_handle: return "invalid handle";
    case Error::invalid_argument: return "invalid argument";
    case Error::not_supported: return "not supported";
    case Error::name_not_resolved: return "server name not resolved";
    case Error::cannot_connect: return "cannot connect";
    case Error::timeout: return "timed out";
    case Error::connection_lost: return "connection lost";
    case Error::protocol_error: return "protocol error";
    case Error::login_failed: return "login failed";
    case Error::server_refused: return "server refused the command";
    case Error::search_in_progress: return "a directory search is already open";
    case Error::no_more_files: return "no more files";
    case Error::file_exists: return "local file exists";
    case Error::local_file_error: return "local file error";
    case Error::name_not_encodable: return "name not encodable in the server's code page";
    case Error::out_of_memory: return "the listing is too large to be held";
    case Error::stopped: return "stopped at the person's request";
  }
  return "unknown error";
}

}  // namespace platform::wininet
