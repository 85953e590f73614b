#include "transfer/upload/open_parameter.h"

#include "platform/text/text.h"

namespace transfer::upload {

namespace {

// One folder level at most: a part with a separator would reach other
// levels, and a part of dots alone (blanks and tabs aside) climbs out.
bool one_level(std::string_view part) {
  if (part.find_first_of("/\\") != std::string_view::npos) return false;
  const std::size_t first = part.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  const std::size_t last = part.find_last_not_of(" \t");
  const std::string_view core = part.substr(first, last - first + 1);
  return core.find_first_not_of('.') != std::string_view::npos;
}

}  // namespace

OpenParameter split_open_parameter(std::string_view parameter) {
  OpenParameter parm;
  parm.is_parm = platform::text::trim_blanks(parameter);
  const std::size_t comma = parm.is_parm.find(',');
  if (comma == std::string::npos) {
    parm.jd = parm.is_parm;
  } else {
    parm.xm = parm.is_parm.substr(0, comma);
    parm.jd = parm.is_parm.substr(comma + 1);
  }
  return parm;
}

std::string start_folder(const OpenParameter& parm) { return "/文件管理/" + parm.jd + "/" + parm.xm; }

bool start_folder_stays_inside(const OpenParameter& parm) { return one_level(parm.xm) && one_level(parm.jd); }

}  // namespace transfer::upload
