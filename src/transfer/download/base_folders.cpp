#include "transfer/download/base_folders.h"

#include "platform/text/text.h"

namespace transfer {

namespace {

constexpr std::string_view kTenderFiles = "\\ftp\\投标文件\\";
constexpr std::string_view kSharedMaterial = "\\ftp\\共享资料";

}  // namespace

std::optional<std::string> base_folder(const OpenParameter& p) {
  using platform::text::trim_blanks;
  if (is_kind_word(p.is_parm)) return std::string(kSharedMaterial) + "\\" + trim_blanks(p.is_parm);
  const std::string xm = trim_blanks(p.xm);
  const std::string jd = trim_blanks(p.jd);
  if (!names_one_level(xm) || !names_one_level(jd)) return std::nullopt;
  return std::string(kTenderFiles) + xm + "\\" + jd;
}

std::optional<RootedFolder> keep_in_kind_folder(RootedFolder next, std::string_view is_parm) {
  if (with_slashes(next.path) != with_slashes(kSharedMaterial)) return next;
  const std::string kind = platform::text::trim_blanks(is_parm);
  if (!names_one_level(kind) || kind.empty()) return std::nullopt;
  return RootedFolder{next.path + "\\" + kind, next.depth + 1};
}

}  // namespace transfer
