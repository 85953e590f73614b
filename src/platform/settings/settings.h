// The host program's settings: the values the windows treat as
// configuration, each with its default. The file (see settings_file.h) is
// an INI file:
//
//   [Credentials]  UserName=ftp  PassWord=qvn19970305
//   [FolderCreation]  ShareHost=127.0.0.1
//   [Shares]  host\share=/native/folder     (for "\\host\share\..." paths)
//   [Drives]  C=/  D=/mnt/data                (drive letter = native folder)
//   [Dialup]  Phone=  Contact=  Pppd=/usr/sbin/pppd  PeersFolder=/etc/ppp/peers
//             NewEntryCommand=                (program and arguments, no shell)
//   [Ftp]  ConnectTimeout=15  ReplyTimeout=30  DataTimeout=60  Passive=0
//          ServerCodePage=                    (empty: worked out per server)
//
// The password is a secret: nothing here logs or shows it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/settings/settings_file.h"

namespace platform::settings {

inline constexpr const char* kDefaultUserName = "ftp";
inline constexpr const char* kDefaultPassword = "qvn19970305";
inline constexpr const char* kDefaultShareHost = "127.0.0.1";
inline constexpr int kDefaultConnectTimeout = 15;
inline constexpr int kDefaultReplyTimeout = 30;
inline constexpr int kDefaultDataTimeout = 60;

// Presets of the transfer window's user and password fields.
std::string preset_user_name();
std::string preset_password();

// The host whose share "ftp" the folder-creation button writes to, and the
// native folders that shares stand for ("host\share" -> folder).
std::string share_host();
std::map<std::string, std::string> share_map();

// The dial-up dialog's preset telephone number; empty unless set.
std::string dialup_phone();
// The contact e-mail address of the dial-up dialog's mail-to link; empty
// unless set.
std::string dialup_contact_address();
// The dial-up layer's pppd and its folder of peer files (the entries).
std::string dialup_pppd_path();
std::string dialup_peers_folder();
// The program and arguments that create a new dial-up entry (for example a
// terminal running the system's PPP configuration tool), split at blanks; a
// word in double quotes may hold blanks. Empty: there is none.
std::vector<std::string> dialup_new_entry_command();

// Drive letters and their native folders; C: is "/" unless set.
std::map<char, std::string> drive_map();

// FTP waits, in seconds; a missing, zero or unreadable value gives the
// default.
int connect_timeout_seconds();
int reply_timeout_seconds();
int data_timeout_seconds();

// Passive data connections; off (active mode) unless set to 1, yes, true
// or on.
bool passive_mode();

// The servers' code page when set (for example "GB18030" or "UTF-8");
// empty for working it out per server.
std::string server_code_page();

// Hands the drive and share maps to the local file system layer; the host
// calls it once at start (and after changing them).
void apply_to_platform();

}  // namespace platform::settings
