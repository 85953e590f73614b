#include "ftp/uo_ftp.h"

namespace ftp {

namespace rt = platform::runtime;

namespace {

rt::Design with_own_size(rt::Design design) {
  design.width = uo_ftp::kWidth;
  design.height = uo_ftp::kHeight;
  if (!design.border) design.border = rt::BorderStyle::Box;
  return design;
}

}  // namespace

uo_ftp::uo_ftp(rt::Design design) : rt::UserObject(with_own_size(std::move(design))) {
  rt::Design picture;
  picture.name = "p_1";
  picture.width = 165;
  picture.height = 144;
  picture.picture = "ftp.bmp";
  picture.border = rt::BorderStyle::Lowered;
  p_1_ = &add<rt::Picture>(picture);
}

bool uo_ftp::connectftp(const std::string& /*name*/, const std::string& /*pass*/, int16_t /*address*/) {
  return true;
}

}  // namespace ftp
