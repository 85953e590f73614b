// The open parameter that the host hands to the upload and download
// windows, and the server folders the windows build from it, followed
// through double clicks on folder rows the server lists. The input is the
// parameter, then the clicked names, each ended by a NUL byte.
//
// Promises checked: the parameter is cut at its first comma and nothing is
// lost or added; a start or base folder that is given stays on its own
// levels (no part is ".", ".." or dots alone, none holds "/" or "\"); the
// navigation of either window never climbs above the folder it started in,
// and its depth counts the levels below that folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/text/text.h"
#include "transfer/download/base_folders.h"
#include "transfer/download/open_parameter.h"
#include "transfer/open_parameter.h"
#include "transfer/rooted_path.h"

using namespace transfer;

namespace {

// A part a server could take as the folder itself or a way up.
bool dots_alone(std::string_view part) {
  bool dot = false;
  for (char c : part) {
    if (c == '.') {
      dot = true;
    } else if (c != ' ' && c != '\t') {
      return false;
    }
  }
  return dot;
}

// Every part after `prefix`, split at "/" and "\", is one level: not made
// of dots alone for a folder built from the parameter, and for one a
// server listed (where "..." is a name like any other) not "." or "..".
void check_stays_below(std::string_view path, std::string_view prefix, bool listed = false) {
  FUZZ_CHECK(path.starts_with(prefix));
  std::string_view rest = path.substr(prefix.size());
  while (true) {
    const std::size_t cut = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, cut);
    FUZZ_CHECK(listed ? part != "." && part != ".." : !dots_alone(part));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
}

void check_split(const OpenParameter& p, std::string_view parameter) {
  FUZZ_CHECK(p.is_parm == platform::text::trim_blanks(parameter));
  if (p.is_parm.find(',') == std::string::npos) {
    FUZZ_CHECK(p.xm.empty() && p.jd == p.is_parm);
  } else {
    FUZZ_CHECK(p.xm.find(',') == std::string::npos);
    FUZZ_CHECK(p.xm + "," + p.jd == p.is_parm);
  }
}

// The double clicks of both windows' navigation from `root`: the upload
// window's, which joins with "/", and the download window's, which joins
// with "\" and keeps a kind word inside its folder of shared material.
void navigate(const std::string& root, const std::vector<std::string_view>& clicks, std::string_view is_parm,
              char separator) {
  const std::size_t keep = root.find_last_not_of("/\\");
  const std::string below = keep == std::string::npos ? std::string() : root.substr(0, keep + 1);
  RootedFolder at{root, 1};
  // A person clicks a few dozen folders deep at most; longer runs of
  // clicks only make each input slower.
  const std::size_t last = std::min<std::size_t>(clicks.size(), 65);
  for (std::size_t i = 1; i < last; ++i) {
    auto next = rooted_folder_after(root, at.path, at.depth, clicks[i], separator);
    if (next && separator == '\\') next = keep_in_kind_folder(*next, is_parm);
    if (!next) continue;
    FUZZ_CHECK(next->depth >= 1);
    if (clicks[i] == "..") {
      // Up one level; in the kind's folder of shared material, back into it.
      FUZZ_CHECK(next->depth == at.depth - 1 || (next->depth == at.depth && next->path == at.path));
    } else {
      FUZZ_CHECK(next->depth > at.depth);
    }
    at = *next;
    if (at.depth == 1) {
      FUZZ_CHECK(at.path == root);
      continue;
    }
    // Below the root: each level one separator and one name.
    check_stays_below(at.path, below, true);
    std::size_t levels = 0;
    for (char c : std::string_view(at.path).substr(below.size())) levels += c == '/' || c == '\\';
    FUZZ_CHECK(at.depth == static_cast<int32_t>(levels) + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    fields.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  const std::string_view parameter = fields.empty() ? std::string_view() : fields.front();

  // The upload window.
  const OpenParameter upload = split_open_parameter(parameter);
  check_split(upload, parameter);
  if (const auto upload_start = start_folder(upload)) check_stays_below(*upload_start, "/文件管理/");

  // The download window.
  const OpenParameter download = read_open_parameter(parameter);
  if (is_kind_word(download.is_parm)) {
    FUZZ_CHECK(download.xm.empty() && download.jd.empty());
  } else {
    check_split(download, parameter);
  }
  const auto start = start_folder(download);
  if (start) check_stays_below(*start, "/文件管理/");
  const auto base = base_folder(download);
  if (base) check_stays_below(*base, "\\ftp\\");

  // Double clicks from each place the navigation can start.
  std::vector<std::string> roots = {"/"};
  if (start) roots.push_back(*start);
  if (base) roots.push_back(*base);
  for (const std::string& root : roots) {
    navigate(root, fields, download.is_parm, '/');
    navigate(root, fields, download.is_parm, '\\');
  }
  return 0;
}
