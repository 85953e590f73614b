#include "filelist/m_popup.h"

#include <string>

#include "platform/runtime/control.h"
#include "platform/runtime/window.h"

namespace filelist {

namespace rt = platform::runtime;

m_popup::m_popup() : rt::Menu("m_popup"), m_main(add("m_main", "m_main")) {
  for (int16_t n = 1; n <= item_count; ++n) {
    const std::string name = "m_item" + std::to_string(n);
    rt::MenuItem& item = m_main.add(name, name);
    item.on("clicked", [this, n] { m_item_clicked(n); });
    items_[static_cast<std::size_t>(n - 1)] = &item;
  }
}

rt::MenuItem* m_popup::m_item(int16_t n) const {
  if (n < 1 || n > item_count) return nullptr;
  return items_[static_cast<std::size_t>(n - 1)];
}

void m_popup::mf_setmenuitem(std::string_view as_itemstring) {
  if (as_itemstring.empty()) return;

  int16_t li_itemorder = 1;
  std::size_t li_itempos = as_itemstring.find('|');
  while (li_itempos != std::string_view::npos) {
    const std::string_view ls_currentitem = as_itemstring.substr(0, li_itempos);
    as_itemstring = as_itemstring.substr(li_itempos + 1);
    if (rt::MenuItem* item = m_item(li_itemorder)) item->set_text(std::string(ls_currentitem));
    li_itempos = as_itemstring.find('|');
    // Past the fifteenth item the pieces have nowhere to go.
    if (li_itemorder <= item_count) ++li_itemorder;
  }
  if (rt::MenuItem* item = m_item(li_itemorder)) item->set_text(std::string(as_itemstring));

  for (int16_t li_i = 1; li_i <= li_itemorder && li_i <= item_count; ++li_i) {
    m_item(li_i)->set_visible(true);
    m_item(li_i)->set_enabled(true);
  }
  for (int16_t li_i = static_cast<int16_t>(li_itemorder + 1); li_i <= item_count; ++li_i) {
    m_item(li_i)->set_visible(false);
  }
}

void m_popup::mf_setitemdisable(int16_t ai_itemorder) {
  if (rt::MenuItem* item = m_item(ai_itemorder)) item->set_enabled(false);
}

void m_popup::mf_popmenu(int16_t ai_x, int16_t ai_y) {
  rt::Window* window = nullptr;
  if (auto* pane = dynamic_cast<rt::Control*>(anyobject.get())) window = pane->window();
  m_main.pop_menu(ai_x, ai_y, window);
}

void m_popup::m_item_clicked(int16_t n) {
  // No target stored (or it is gone): the choice does nothing.
  if (rt::Object* target = anyobject.get()) target->trigger("ue_item" + std::to_string(n));
}

}  // namespace filelist
