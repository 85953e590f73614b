// A small menu of three fixed items: 显示, 隐藏 and 退出. Their scripts are
// empty and no window of the library creates it; it is kept so the menu
// exists for a host that wants it.
#pragma once

#include "platform/runtime/menu.h"

namespace filelist {

class m_popmenu : public platform::runtime::Menu {
 public:
  m_popmenu();

  platform::runtime::MenuItem& m_setup1;  // "显示"
  platform::runtime::MenuItem& m_隐藏;    // "隐藏"
  platform::runtime::MenuItem& m_setup2;  // "退出"

 private:
  void m_setup1_clicked() {}
  void m_隐藏_clicked() {}
  void m_setup2_clicked() {}
};

}  // namespace filelist
