#include "transfer/download/open_parameter.h"

#include "platform/text/text.h"

namespace transfer {

bool is_kind_word(std::string_view text) { return text == kGeneralFiles || text == kEncryptedFiles; }

OpenParameter read_open_parameter(std::string_view parameter) {
  // A kind word is taken whole: xm and jd stay empty.
  const std::string trimmed = platform::text::trim_blanks(parameter);
  if (is_kind_word(trimmed)) return {trimmed, "", ""};
  return split_open_parameter(trimmed);
}

}  // namespace transfer
