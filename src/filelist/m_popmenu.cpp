#include "filelist/m_popmenu.h"

namespace filelist {

m_popmenu::m_popmenu()
    : platform::runtime::Menu("m_popmenu"),
      m_setup1(add("m_setup1", "显示")),
      m_隐藏(add("m_隐藏", "隐藏")),
      m_setup2(add("m_setup2", "退出")) {
  m_setup1.on("clicked", [this] { m_setup1_clicked(); });
  m_隐藏.on("clicked", [this] { m_隐藏_clicked(); });
  m_setup2.on("clicked", [this] { m_setup2_clicked(); });
}

}  // namespace filelist
