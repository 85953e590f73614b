#include "platform/kernel32/drive_map.h"

#include <mutex>

#include "platform/text/text.h"

namespace platform::kernel32 {
namespace {

struct Maps {
  std::mutex mutex;
  std::map<char, std::string> drives{{'C', "/"}};
  std::map<std::string, std::string> shares;
  uint64_t generation = 1;
};

Maps& maps() {
  static Maps instance;
  return instance;
}

// "/a//b/" -> "/a/b"; nullopt for a relative or empty folder.
std::optional<std::string> clean_folder(std::string_view folder) {
  if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string out;
  for (char c : folder) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string share_key(std::string_view host_and_share) {
  std::string key;
  for (char c : host_and_share) key += (c == '/') ? '\\' : c;
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return text::lower(key);
}

char upper_letter(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  return letter;
}

}  // namespace

void set_drive_map(const std::map<char, std::string>& letter_to_folder) {
  std::map<char, std::string> drives{{'C', "/"}};
  for (const auto& [letter, folder] : letter_to_folder) {
    char l = upper_letter(letter);
    if (l < 'A' || l > 'Z') continue;
    if (auto clean = clean_folder(folder)) drives[l] = *clean;
  }
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  m.drives = std::move(drives);
  ++m.generation;
}

std::map<char, std::string> drive_map() {
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  return m.drives;
}

std::optional<std::string> drive_folder(char letter) {
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  auto it = m.drives.find(upper_letter(letter));
  if (it == m.drives.end()) return std::nullopt;
  return it->second;
}

void set_share_map(const std::map<std::string, std::string>& share_to_folder) {
  std::map<std::string, std::string> shares;
  for (const auto& [name, folder] : share_to_folder) {
    std::string key = share_key(name);
    auto clean = clean_folder(folder);
    // A share is exactly "host\share": two non-empty parts.
    auto sep = key.find('\\');
    if (!clean || sep == std::string::npos || sep == 0 || sep + 1 == key.size() ||
        key.find('\\', sep + 1) != std::string::npos)
      continue;
    shares[key] = *clean;
  }
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  m.shares = std::move(shares);
  ++m.generation;
}

std::optional<std::string> share_folder(std::string_view host_and_share) {
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  auto it = m.shares.find(share_key(host_and_share));
  if (it == m.shares.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> share_map() {
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  return m.shares;
}

uint64_t drive_map_generation() {
  Maps& m = maps();
  std::lock_guard lock(m.mutex);
  return m.generation;
}

}  // namespace platform::kernel32
