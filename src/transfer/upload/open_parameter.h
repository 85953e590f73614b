// The upload window's use of the open parameter (transfer/open_parameter.h).
#pragma once

#include "transfer/open_parameter.h"

namespace transfer::upload {

// True when xm and jd each name at most one folder level inside the file
// store. An empty part is allowed: the folder then has an empty level,
// which servers read as no level.
bool start_folder_stays_inside(const OpenParameter& parm);

}  // namespace transfer::upload
