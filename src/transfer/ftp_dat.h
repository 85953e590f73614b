// The stored connections file Ftp.Dat: its sections, keys and defaults,
// the server list item, and the rules for what may be stored in it.
//
//   [Option]    Total=N  DefaultIndex=n
//   [Connect1]  ServerName=...  UserName=...  PassWord=...  Port=...
//   [Connect2]  ...
//
// The file is named without a folder, so it lives in the current directory
// (the folder the local pane shows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace transfer::ftp_dat {

inline constexpr const char* kFile = "Ftp.Dat";

inline constexpr const char* kOption = "Option";
inline constexpr const char* kTotal = "Total";
inline constexpr const char* kDefaultIndex = "DefaultIndex";
inline constexpr const char* kServerName = "ServerName";
inline constexpr const char* kUserName = "UserName";
inline constexpr const char* kPassWord = "PassWord";
inline constexpr const char* kPort = "Port";

// Defaults written back by the INI reading rule when a key is missing.
inline constexpr const char* kDefaultTotal = "1";
inline constexpr const char* kDefaultDefaultIndex = "1";
inline constexpr const char* kDefaultServerName = "127.0.0.1";
inline constexpr const char* kDefaultUserName = "user";
inline constexpr const char* kDefaultPassWord = "kimo";
inline constexpr const char* kDefaultPort = "21";

// The entry counter is a 16-bit integer: Total is taken within 0 to this,
// so the number of a new entry (Total + 1) never wraps and a damaged file
// cannot drive the entry loops any further.
inline constexpr int16_t kMaxTotal = 32766;

// "Connect" followed by n in decimal.
std::string connect_section(int32_t n);

// The number of entries that a Total text stands for, within 0 to kMaxTotal.
int16_t entry_count(std::string_view total_text);

// The stored-server list item of entry n: n, "?", server, "?", user.
std::string server_list_item(int32_t n, std::string_view server, std::string_view user);

// How a recorded connection keeps its password.
enum class PasswordForm {
  Digest,         // a salted one-way digest (the combined transfer window)
  UserProtected,  // the platform's per-user data protection, recoverable
};

// The value written as PassWord of a new entry; empty when it cannot be
// made (then nothing is recorded).
std::string stored_password(std::string_view password, PasswordForm form);

// True when a stored PassWord stands for `password`: it is the protected
// form of it, or (a value in clear, such as the reading rule's default or a
// value written by hand) it is the password itself.
bool password_matches(std::string_view stored, std::string_view password, PasswordForm form);
// True when only the slow digest check can tell whether `stored` stands for
// `password` (a digest, in the Digest form, that is not the text itself).
bool needs_digest_check(std::string_view stored, std::string_view password, PasswordForm form);

// True when `value` can be written as a value and reads back from the file
// exactly as written. A value that cannot (a line break or NUL, blanks or
// tabs at its ends that reading drops, quotes that reading removes) would
// either be refused or never match its own entry again.
bool storable(std::string_view value);

}  // namespace transfer::ftp_dat
