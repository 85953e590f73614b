// The context menu of the file panes: fifteen items whose texts come from
// one "|"-separated list, and which forward a choice to the target object
// (`anyobject`) as its user event of the item's number, ue_item1..ue_item15.
//
//   om_1.anyobject = &dw_remote;
//   om_1.mf_setmenuitem("打开|下载|下载到...|-|删除|重命名");
//   om_1.mf_popmenu(dw_remote.x() + dw_remote.pointer_x(), dw_remote.y() + dw_remote.pointer_y());
//
// Choosing "删除" there triggers "ue_item5" on dw_remote: a "-" piece is a
// separator line that keeps its number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "filelist/object_ref.h"
#include "platform/runtime/menu.h"

namespace filelist {

class m_popup : public platform::runtime::Menu {
 public:
  static constexpr int16_t item_count = 15;

  m_popup();

  // The target whose ue_item events the items trigger; the caller stores
  // the pane here before every popup.
  ObjectRef anyobject;

  // The menu that pops up; its items are the entries of the context menu.
  platform::runtime::MenuItem& m_main;

  // Item n (1 to 15) of m_main, nullptr for any other number.
  platform::runtime::MenuItem* m_item(int16_t n) const;

  // Piece n of the list becomes the text of item n; items 1 to the number
  // of pieces are shown and enabled, the rest hidden. An empty list changes
  // nothing; pieces after the fifteenth are dropped (there is no item for
  // them).
  void mf_setmenuitem(std::string_view as_itemstring);
  // Greys item ai_itemorder (1 to 15); other numbers change nothing.
  void mf_setitemdisable(int16_t ai_itemorder);
  // Pops m_main up at (ai_x, ai_y), layout units of the target's window
  // (the active window when the target is not a control).
  void mf_popmenu(int16_t ai_x, int16_t ai_y);

 private:
  // The clicked script of item n: trigger "ue_item<n>" on the target.
  void m_item_clicked(int16_t n);

  std::array<platform::runtime::MenuItem*, item_count> items_{};
};

}  // namespace filelist
