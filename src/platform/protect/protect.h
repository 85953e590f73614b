// Protection of stored passwords.
//
// Two forms, for two kinds of stored entry:
//  - a one-way digest (salted Argon2id) for entries that are only ever
//    compared with a typed password;
//  - per-user data protection (authenticated encryption with a key that only
//    this user can read) for entries whose password must be recovered.
#pragma once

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

// Per-user data protection. The key file is created on first use, readable
// by its owner only. Empty / nullopt on failure.
std::string protect_text(std::string_view plain);
std::optional<std::string> unprotect_text(std::string_view stored);
bool is_protected(std::string_view stored);

// Where the per-user key lives: $FTPWIN_KEYFILE, else
// $XDG_CONFIG_HOME/ftpwin/protect.key, else ~/.config/ftpwin/protect.key.
std::string key_file_path();

}  // namespace platform::protect
