// The download window's open parameter: one text from the host, either one
// of the two kind words, taken whole, or two fields cut at the first comma.
//
//   "一般文件"   -> is_parm "一般文件", xm "", jd ""
//   " A1,B2 "    -> is_parm "A1,B2",    xm "A1", jd "B2"
//   "A1"         -> is_parm "A1",       xm "",  jd "A1"
#pragma once

#include <string>
#include <string_view>

#include "transfer/open_parameter.h"

namespace transfer {

// The two kind words, compared exactly.
inline constexpr std::string_view kGeneralFiles = "一般文件";
inline constexpr std::string_view kEncryptedFiles = "加密文件";

bool is_kind_word(std::string_view text);

OpenParameter read_open_parameter(std::string_view parameter);

}  // namespace transfer
