#include "platform/kernel32/paths.h"

#include "platform/kernel32/drive_map.h"
#include "platform/kernel32/native_names.h"
#include "platform/kernel32/path_parts.h"
#include "platform/text/text.h"

namespace platform::kernel32 {
namespace detail {
namespace {

std::vector<std::string> split(std::string_view s, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(separator, start);
    if (end == std::string_view::npos) end = s.size();
    out.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Applies the names of a relative tail to a list of folder names.
void append_names(std::vector<std::string>& names, std::string_view tail, char separator) {
  for (auto& name : split(tail, separator)) {
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(std::move(name));
  }
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `prefix` names the same folders as the start of `names`.
bool starts_with(const std::vector<std::string>& names, const std::vector<std::string>& prefix) {
  if (prefix.size() > names.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (names[i] != prefix[i]) return false;
  return true;
}

std::vector<std::string> native_names(std::string_view native) {
  std::vector<std::string> names;
  append_names(names, native, '/');
  return names;
}

}  // namespace

std::optional<PathParts> resolve(std::string_view input, const CurrentDirectory& current_directory) {
  if (input.empty() || input.find('\0') != std::string_view::npos || !text::is_valid_utf8(input))
    return std::nullopt;
  std::string path(input);
  for (char& c : path)
    if (c == '/') c = '\\';

  PathParts result;
  std::string_view tail = path;
  if (tail.starts_with("\\\\")) {
    // "\\host\share\rest"
    tail.remove_prefix(2);
    auto host_end = tail.find('\\');
    if (host_end == 0 || host_end == std::string_view::npos) return std::nullopt;
    auto share_end = tail.find('\\', host_end + 1);
    if (share_end == std::string_view::npos) share_end = tail.size();
    if (share_end == host_end + 1) return std::nullopt;
    result.share = std::string(tail.substr(0, share_end));
    tail.remove_prefix(share_end);
  } else if (tail.size() >= 2 && is_letter(tail[0]) && tail[1] == ':') {
    result.drive = upper_letter(tail[0]);
    tail.remove_prefix(2);
    // "C:name" continues the current directory when it is on that drive.
    if (!tail.starts_with('\\')) {
      auto current = current_directory();
      if (current && current->drive == result.drive) result.names = current->names;
    }
  } else {
    auto current = current_directory();
    if (!current) return std::nullopt;
    result.drive = current->drive;
    result.share = current->share;
    if (!tail.starts_with('\\')) result.names = current->names;
  }
  append_names(result.names, tail, '\\');
  return result;
}

std::string windows_text(const PathParts& path) {
  std::string out = path.drive ? std::string{path.drive, ':'} : "\\\\" + path.share;
  if (path.names.empty()) return path.drive ? out + "\\" : out;
  for (const auto& name : path.names) out += "\\" + name;
  return out;
}

std::optional<std::string> native_text(const PathParts& path) {
  auto folder = path.drive ? drive_folder(path.drive) : share_folder(path.share);
  if (!folder) return std::nullopt;
  std::string out = *folder;
  for (const auto& name : path.names) {
    const std::string native = native_name(out, name);
    if (out.back() != '/') out += '/';
    out += native;
  }
  return out;
}

std::optional<PathParts> from_native(std::string_view native) {
  if (native.empty() || native.front() != '/' || native.find('\0') != std::string_view::npos) return std::nullopt;
  const auto names = native_names(native);

  std::optional<PathParts> best;
  std::size_t best_depth = 0;
  auto consider = [&](char drive, const std::string& share, const std::string& folder) {
    auto prefix = native_names(folder);
    if (!starts_with(names, prefix)) return;
    if (best && prefix.size() <= best_depth) return;  // keep the first, most specific one
    best = PathParts{drive, share, {names.begin() + static_cast<long>(prefix.size()), names.end()}};
    best_depth = prefix.size();
  };
  for (const auto& [letter, folder] : drive_map()) consider(letter, "", folder);
  if (!best)
    for (const auto& [share, folder] : share_map()) consider(0, share, folder);
  // The names below the mapped folder, as the windows show them.
  if (best) {
    for (auto& name : best->names) {
      auto shown = shown_name(name);
      if (!shown || shown->find('\\') != std::string::npos) return std::nullopt;
      name = std::move(*shown);
    }
  }
  return best;
}

}  // namespace detail

std::optional<std::string> full_path(std::string_view windows_path) {
  auto parts = detail::resolve(windows_path, detail::current_directory_parts);
  if (!parts) return std::nullopt;
  return detail::windows_text(*parts);
}

std::optional<std::string> native_path(std::string_view windows_path) {
  auto parts = detail::resolve(windows_path, detail::current_directory_parts);
  if (!parts) return std::nullopt;
  return detail::native_text(*parts);
}

std::optional<std::string> windows_path(std::string_view native_path) {
  auto parts = detail::from_native(native_path);
  if (!parts) return std::nullopt;
  return detail::windows_text(*parts);
}

}  // namespace platform::kernel32
