#include "transfer/upload/open_parameter.h"

namespace transfer::upload {

bool start_folder_stays_inside(const OpenParameter& parm) { return names_one_level(parm.xm) && names_one_level(parm.jd); }

}  // namespace transfer::upload
