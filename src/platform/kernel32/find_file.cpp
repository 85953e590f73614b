#include "platform/kernel32/find_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/kernel32/file_time.h"
#include "platform/kernel32/native_names.h"
#include "platform/kernel32/path_parts.h"
#include "platform/kernel32/permissions.h"
#include "platform/kernel32/wildcard.h"
#include "platform/text/text.h"

namespace platform::kernel32 {
namespace {

// The names are taken when the search starts; each entry is looked at
// when it is delivered, so one that vanished meanwhile is passed over.
struct Search {
  std::string native_folder;
  std::string native_parent;  // for ".."
  // The Windows names of the folder and of its parent ("" for a root):
  // "." and ".." are hidden when these begin with ".".
  std::string folder_name;
  std::string parent_name;
  std::vector<std::string> names;  // as shown
  // The native bytes of the names shown otherwise (read as GB18030).
  std::map<std::string, std::string> native_of;
  std::size_t next = 0;
  // The folder could not be read to its end, or an entry it lists could
  // not be looked at.
  bool incomplete = false;
};

// Why the last search call of this thread gave nothing.
thread_local bool last_failed = false;

struct Searches {
  std::mutex mutex;
  std::map<uint32_t, Search> open;
  uint32_t last_handle = 0;
};

Searches& searches() {
  static Searches instance;
  return instance;
}

uint32_t attributes_of(const struct stat& st, std::string_view name) {
  uint32_t attributes = S_ISDIR(st.st_mode) ? kAttributeDirectory : kAttributeArchive;
  if (!S_ISDIR(st.st_mode) && detail::lacks_write_permission(st)) attributes |= kAttributeReadOnly;
  if (name.starts_with('.')) attributes |= kAttributeHidden;
  return attributes;
}

// Fills `data` for one name; false when the entry is gone, or cannot be
// looked at (then the search is incomplete).
bool describe(Search& search, const std::string& name, FindData& data) {
  const auto other = search.native_of.find(name);
  const std::string& entry = other == search.native_of.end() ? name : other->second;
  std::string native = name == "."    ? search.native_folder
                       : name == ".." ? search.native_parent
                                      : search.native_folder + (search.native_folder == "/" ? "" : "/") + entry;
  struct stat st {};
  // A dangling link still shows, as the link itself.
  if (stat(native.c_str(), &st) != 0 && lstat(native.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) search.incomplete = true;
    return false;
  }
  // "." and ".." carry the attributes of the folders they stand for.
  std::string_view own_name = name == "."    ? search.folder_name
                              : name == ".." ? search.parent_name
                                             : std::string_view(name);
  data.attributes = attributes_of(st, own_name);
  data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data.last_write_time = file_time_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  data.name = name;
  return true;
}

bool deliver_next(Search& search, FindData& data) {
  while (search.next < search.names.size()) {
    if (describe(search, search.names[search.next++], data)) return true;
  }
  search.names.clear();  // exhausted: keep the handle, free the names
  search.names.shrink_to_fit();
  return false;
}

// Orders as a person reads a listing: "." and ".." first, then by name
// without regard to case.
bool listing_order(const std::string& a, const std::string& b) {
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  auto la = text::lower(a), lb = text::lower(b);
  return la != lb ? la < lb : a < b;
}

// Splits "C:\dir\*.txt" into the folder "C:\dir\" and the pattern.
std::pair<std::string_view, std::string_view> split_mask(std::string_view mask) {
  auto sep = mask.find_last_of("\\/");
  if (sep != std::string_view::npos) return {mask.substr(0, sep + 1), mask.substr(sep + 1)};
  if (mask.size() >= 2 && mask[1] == ':') return {mask.substr(0, 2), mask.substr(2)};
  return {".", mask};
}

// The search of `mask`; nullopt when the mask names no folder that can be
// read (a failure) or holds no pattern (nothing to give).
std::optional<Search> start_search(std::string_view mask) {
  auto [folder_text, pattern] = split_mask(mask);
  if (pattern.empty()) return std::nullopt;
  last_failed = true;
  auto folder = detail::resolve(folder_text, detail::current_directory_parts);
  if (!folder) return std::nullopt;
  auto native = detail::native_text(*folder);
  if (!native) return std::nullopt;

  Search search;
  search.native_folder = *native;
  DIR* dir = opendir(native->c_str());
  if (!dir) return std::nullopt;
  last_failed = false;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) {
      if (errno != 0) search.incomplete = true;
      break;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto shown = detail::shown_name(name);
    if (!shown || shown->find('\\') != std::string::npos || !mask_matches(pattern, *shown)) continue;
    if (*shown == name) {
      search.names.push_back(std::move(*shown));
    } else {
      search.native_of.emplace(std::move(*shown), name);
    }
  }
  closedir(dir);
  // A name read as GB18030 is listed unless the folder also has it in
  // UTF-8, which is the one that name finds.
  if (!search.native_of.empty()) {
    const std::unordered_set<std::string> utf8_names(search.names.begin(), search.names.end());
    for (auto it = search.native_of.begin(); it != search.native_of.end();) {
      if (utf8_names.count(it->first) != 0) {
        it = search.native_of.erase(it);
      } else {
        search.names.push_back(it->first);
        ++it;
      }
    }
  }

  if (!folder->is_root()) {
    auto parent = *folder;
    search.folder_name = parent.names.back();
    parent.names.pop_back();
    if (!parent.names.empty()) search.parent_name = parent.names.back();
    search.native_parent = detail::native_text(parent).value_or(search.native_folder);
    for (const char* dots : {".", ".."})
      if (mask_matches(pattern, dots)) search.names.emplace_back(dots);
  }
  std::sort(search.names.begin(), search.names.end(), listing_order);
  return search;
}

}  // namespace

uint32_t find_first_file(std::string_view mask, FindData& data) {
  last_failed = false;
  auto search = start_search(mask);
  if (!search) return 0;
  FindData first;
  if (!deliver_next(*search, first)) {
    last_failed = search->incomplete;
    return 0;
  }

  Searches& s = searches();
  std::lock_guard lock(s.mutex);
  uint32_t handle = s.last_handle;
  do {
    ++handle;
  } while (handle == 0 || s.open.count(handle) != 0);
  s.last_handle = handle;
  s.open.emplace(handle, std::move(*search));
  data = std::move(first);
  return handle;
}

bool find_next_file(uint32_t handle, FindData& data) {
  Searches& s = searches();
  std::lock_guard lock(s.mutex);
  last_failed = false;
  auto it = s.open.find(handle);
  if (it == s.open.end()) return false;
  if (deliver_next(it->second, data)) return true;
  last_failed = it->second.incomplete;
  return false;
}

bool find_close(uint32_t handle) {
  Searches& s = searches();
  std::lock_guard lock(s.mutex);
  return s.open.erase(handle) != 0;
}

bool find_failed() { return last_failed; }

}  // namespace platform::kernel32
