// Protection of stored passwords.
//
// Two forms, for two kinds of stored entry:
//  - a one-way digest (salted Argon2id) for entries that are only ever
//    compared with a typed password;
//  - per-user data protection (authenticated encryption with a key that only
//    this user can read) for entries whose password must be recovered.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace platform::protect {

// A salted digest of `password`; the salt and cost live in the same text.
// Empty on failure (out of memory).
std::string password_digest(std::string_view password);
// True when `stored` is a digest made from `password`.
bool digest_matches(std::string_view stored, std::string_view password);
// True when `stored` has the shape of a digest made by password_digest.
bool is_digest(std::string_view stored);

// The result of digest work started on a worker thread. get() waits for
// it as the network waits do: the windows stay drawn meanwhile
// (platform/wait). Destroying it waits for the work.
template <class T>
class Later {
 public:
  Later() = default;
  explicit Later(std::future<T> future) : future_(std::move(future)) {}
  bool valid() const { return future_.valid(); }
  T get();

 private:
  std::future<T> future_;
};

// The same two on a worker thread of their own, so that the caller can go
// on meanwhile (a connect and login beside the check of a stored entry):
// the digest's cost (64 MiB and a good part of a second on a slow machine)
// is paid beside other work, not before it. The work's memory is given back
// as soon as it is done. Where no thread can be started, the work is done
// in line, before the call returns.
Later<std::string> password_digest_later(std::string password);
Later<bool> digest_matches_later(std::string stored, std::string password);
// Tests: runs on the worker thread before each piece of work above (empty
// for none).
void set_worker_start_hook(std::function<void()> hook);

// Per-user data protection. The key file is created on first use, readable
// by its owner only. Empty / nullopt on failure.
std::string protect_text(std::string_view plain);
std::optional<std::string> unprotect_text(std::string_view stored);
bool is_protected(std::string_view stored);

// Where the per-user key lives: $FTPWIN_KEYFILE, else
// $XDG_CONFIG_HOME/ftpwin/protect.key, else ~/.config/ftpwin/protect.key.
std::string key_file_path();

}  // namespace platform::protect
