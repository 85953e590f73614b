// The upload window's open parameter and the server folder it names.
//
//   "A1,B2"   xm "A1", jd "B2"   start folder "/文件管理/B2/A1"
//   "A1"      xm "",   jd "A1"   start folder "/文件管理/A1/"
//
// The parameter is trimmed of spaces (only the space character) and cut at
// its first comma; a second comma belongs to jd.
#pragma once

#include <string>
#include <string_view>

namespace transfer::upload {

struct OpenParameter {
  std::string is_parm;  // the parameter without spaces at its ends
  std::string xm;       // before the first comma; empty when there is none
  std::string jd;       // after the first comma; the whole text when there is none
};

OpenParameter split_open_parameter(std::string_view parameter);

// "/文件管理/" + jd + "/" + xm.
std::string start_folder(const OpenParameter& parm);

// True when xm and jd each name at most one folder level inside the file
// store: no "/" or "\" in them, and neither is "." or ".." (or any run of
// dots, which some servers read as a climb). An empty part is allowed: the
// folder then has an empty level, which servers read as no level.
bool start_folder_stays_inside(const OpenParameter& parm);

}  // namespace transfer::upload
