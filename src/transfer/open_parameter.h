// The open parameter of the upload and download windows, and the server
// folder it names.
//
//   "A1,B2"   xm "A1", jd "B2"   start folder "/文件管理/B2/A1"
//   "A1"      xm "",   jd "A1"   start folder "/文件管理/A1/"
//
// The parameter is trimmed of spaces (only the space character) and cut at
// its first comma. There is no quoting and no escape: a second comma
// belongs to jd, and blanks next to the comma stay where they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace transfer {

struct OpenParameter {
  std::string is_parm;  // the parameter without spaces at its ends
  std::string xm;       // before the first comma; empty when there is none
  std::string jd;       // after the first comma; the whole text when there is none
};

OpenParameter split_open_parameter(std::string_view parameter);

// The start folder that the upload and download windows' connect enters:
// "/文件管理/" + jd + "/" + xm. nullopt unless xm and jd each name at most
// one folder level (names_one_level), so the folder stays inside the file
// store "/文件管理/". An empty part is allowed: the folder then has an
// empty level, which servers read as no level.
std::optional<std::string> start_folder(const OpenParameter& parameter);

// True when `name` names one folder level and stays on it: no "/" or "\",
// and not made of dots alone once blanks and tabs are set aside ("..",
// "...", ". ."), which a server may take as a way up. The empty name passes.
bool names_one_level(std::string_view name);

}  // namespace transfer
