#include "transfer/download/rooted_path.h"

#include <algorithm>

#include "platform/text/text.h"

namespace transfer {

namespace {

constexpr std::string_view kTenderFiles = "\\ftp\\投标文件\\";
constexpr std::string_view kSharedMaterial = "\\ftp\\共享资料";

}  // namespace

std::optional<std::string> start_folder(const OpenParameter& p) {
  if (!names_one_level(p.jd) || !names_one_level(p.xm)) return std::nullopt;
  return start_folder_of(p);
}

std::optional<std::string> base_folder(const OpenParameter& p) {
  using platform::text::trim_blanks;
  if (is_kind_word(p.is_parm)) return std::string(kSharedMaterial) + "\\" + trim_blanks(p.is_parm);
  const std::string xm = trim_blanks(p.xm);
  const std::string jd = trim_blanks(p.jd);
  if (!names_one_level(xm) || !names_one_level(jd)) return std::nullopt;
  return std::string(kTenderFiles) + xm + "\\" + jd;
}

std::optional<RootedFolder> rooted_folder_after(std::string_view current, int32_t depth, std::string_view name,
                                                std::string_view is_parm) {
  RootedFolder next;
  if (name == "..") {
    // The levels below the root were each joined with "\", so the parent
    // is the path up to its last "\". At the root there is no way up.
    const std::size_t last = current.rfind('\\');
    if (depth <= 1 || last == std::string_view::npos) return std::nullopt;
    next = {std::string(current.substr(0, last)), depth - 1};
  } else {
    if (!names_one_level(name) || name.empty()) return std::nullopt;
    next = {std::string(current) + "\\" + std::string(name), std::max(depth, int32_t{1}) + 1};
  }
  // The shared material folder holds one folder per kind; a person is
  // kept inside the kind's own.
  if (next.path == kSharedMaterial) {
    const std::string kind = platform::text::trim_blanks(is_parm);
    if (!names_one_level(kind) || kind.empty()) return std::nullopt;
    next = {next.path + "\\" + kind, next.depth + 1};
  }
  return next;
}

}  // namespace transfer
