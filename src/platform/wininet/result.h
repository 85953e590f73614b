// What an operation inside the client gives back: its value, or the error
// that stopped it. Errors travel as values from the socket up to the handle
// API (wininet.cpp), which alone makes the one that reaches it the thread's
// last error; so no later call can overwrite the error the caller is meant
// to see.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/wininet/errors.h"
#include "platform/wininet/reply.h"
#include "platform/wininet/socket.h"

namespace platform::wininet {

// An error kind, with the errno of a failed system call when there is one.
inline ErrorInfo error_of(Error code, int system_error = 0) {
  ErrorInfo e;
  e.code = code;
  e.system_error = system_error;
  return e;
}

// An error kind with the server's reply that caused it.
inline ErrorInfo error_with_reply(Error code, int reply_code, std::string reply_text) {
  ErrorInfo e;
  e.code = code;
  e.reply_code = reply_code;
  e.reply_text = std::move(reply_text);
  return e;
}
inline ErrorInfo error_with_reply(Error code, const Reply& reply) {
  return error_with_reply(code, reply.code, reply.text());
}

// A wait that ran out or was stopped, else a connection (control or data)
// that broke off.
inline ErrorInfo connection_broke(const IoResult& r) {
  if (r.status == IoStatus::stopped) return error_of(Error::stopped);
  return error_of(r.status == IoStatus::timeout ? Error::timeout : Error::connection_lost, r.error);
}
// A wait that ran out or was stopped, else a connection that could not be made.
inline ErrorInfo connection_not_made(const IoResult& r) {
  if (r.status == IoStatus::stopped) return error_of(Error::stopped);
  return error_of(r.status == IoStatus::timeout ? Error::timeout : Error::cannot_connect, r.error);
}

// A value or an error; tested like a pointer.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(ErrorInfo error) : error_(std::move(error)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why it failed; meaningful only when !ok().
  const ErrorInfo& error() const { return error_; }

 private:
  std::optional<T> value_;
  ErrorInfo error_;
};

// Success without a value, or an error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(ErrorInfo error) : error_(std::move(error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const ErrorInfo& error() const { return error_; }

 private:
  ErrorInfo error_;
  bool ok_ = true;
};

using Status = Result<void>;

// Sets the calling thread's last error (ErrorInfo{} for none). Only the
// handle API calls it, once per call, as the call returns.
void set_last_error(ErrorInfo info);

}  // namespace platform::wininet
