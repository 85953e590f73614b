#include "transfer/download/open_parameter.h"

#include "platform/text/text.h"

namespace transfer {

bool is_kind_word(std::string_view text) { return text == kGeneralFiles || text == kEncryptedFiles; }

OpenParameter read_open_parameter(std::string_view parameter) {
  OpenParameter p;
  p.is_parm = platform::text::trim_blanks(std::string(parameter));
  if (is_kind_word(p.is_parm)) return p;
  // No quoting and no escape: a second comma belongs to jd, and blanks
  // next to the comma stay where they are.
  const std::size_t comma = p.is_parm.find(',');
  if (comma == std::string::npos) {
    p.jd = p.is_parm;
  } else {
    p.xm = p.is_parm.substr(0, comma);
    p.jd = p.is_parm.substr(comma + 1);
  }
  return p;
}

}  // namespace transfer
