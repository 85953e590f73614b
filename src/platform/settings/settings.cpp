#include "platform/settings/settings.h"

#include "platform/kernel32/drive_map.h"
#include "platform/text/text.h"

namespace platform::settings {
namespace {

int seconds(const char* key, int default_seconds) {
  int32_t v = text::to_long(value("Ftp", key, ""));
  return v > 0 ? v : default_seconds;
}

// Words at blanks; double quotes group a word that holds blanks.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace

std::string preset_user_name() { return value("Credentials", "UserName", kDefaultUserName); }
std::string preset_password() { return value("Credentials", "PassWord", kDefaultPassword); }
std::string share_host() { return value("FolderCreation", "ShareHost", kDefaultShareHost); }
std::string dialup_phone() { return value("Dialup", "Phone", ""); }
std::string dialup_contact_address() { return text::trim_blanks(value("Dialup", "Contact", "")); }
std::string dialup_pppd_path() { return value("Dialup", "Pppd", "/usr/sbin/pppd"); }
std::string dialup_peers_folder() { return value("Dialup", "PeersFolder", "/etc/ppp/peers"); }
std::vector<std::string> dialup_new_entry_command() { return split_words(value("Dialup", "NewEntryCommand", "")); }

std::map<std::string, std::string> share_map() {
  std::map<std::string, std::string> shares;
  for (const auto& [share, folder] : section("Shares")) shares[share] = folder;
  return shares;
}

std::map<char, std::string> drive_map() {
  std::map<char, std::string> drives{{'C', "/"}};
  for (const auto& [key, folder] : section("Drives")) {
    std::string letter = text::upper(text::trim_blanks(key));
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || folder.empty() || folder.front() != '/')
      continue;
    drives[letter[0]] = folder;
  }
  return drives;
}

int connect_timeout_seconds() { return seconds("ConnectTimeout", kDefaultConnectTimeout); }
int reply_timeout_seconds() { return seconds("ReplyTimeout", kDefaultReplyTimeout); }
int data_timeout_seconds() { return seconds("DataTimeout", kDefaultDataTimeout); }

bool passive_mode() {
  std::string v = text::lower(text::trim_blanks(value("Ftp", "Passive", "0")));
  return v == "1" || v == "yes" || v == "true" || v == "on";
}

std::string server_code_page() { return text::trim_blanks(value("Ftp", "ServerCodePage", "")); }

void apply_to_platform() {
  kernel32::set_drive_map(drive_map());
  kernel32::set_share_map(share_map());
}

}  // namespace platform::settings
