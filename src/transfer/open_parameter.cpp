#include "transfer/open_parameter.h"

#include "platform/text/text.h"

namespace transfer {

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

std::optional<std::string> start_folder(const OpenParameter& parameter) {
  if (!names_one_level(parameter.xm) || !names_one_level(parameter.jd)) return std::nullopt;
  return "/文件管理/" + parameter.jd + "/" + parameter.xm;
}

bool names_one_level(std::string_view name) {
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  if (name.find_first_not_of(" \t") == std::string_view::npos) return true;
  return name.find_first_not_of(". \t") != std::string_view::npos;
}

}  // namespace transfer
