// The small picture object that every transfer window carries, hidden, as
// `uo_1`: one picture control showing ftp.bmp.
#pragma once

#include <string>

#include "platform/runtime/container.h"
#include "platform/runtime/control.h"

namespace ftp {

class uo_ftp : public platform::runtime::UserObject {
 public:
  // The object's own size, which the window's design line takes over.
  static constexpr int16_t kWidth = 178;
  static constexpr int16_t kHeight = 156;

  // `design` places the object on its window; its size is the object's own.
  explicit uo_ftp(platform::runtime::Design design);

  platform::runtime::Picture& p_1() { return *p_1_; }
  bool connectftp(const std::string& name, const std::string& pass, int16_t address);

 private:
  platform::runtime::Picture* p_1_ = nullptr;
};

}  // namespace ftp
