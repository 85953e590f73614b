// A drop-down list: its items in the runtime's order, the selected item,
// colours. Choosing an item from the open list is the runtime's choose
// (selectionchanged). The closed box is as tall as its font needs; the
// control's height is the open list's.
#pragma once

#include <QComboBox>
#include <cstdint>

#include "platform/qt/control_peer.h"
#include "platform/runtime/drop_down_list.h"

namespace platform::qt {

class DropDownListPeer : public QComboBox, public ControlPeer {
 public:
  DropDownListPeer(runtime::DropDownList& list, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
  void apply_geometry() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  runtime::DropDownList* list() const { return static_cast<runtime::DropDownList*>(control()); }
  void show_items();
  // Takes the list's last change alone when it is the one change since the
  // items were last shown; false when the whole list has to be shown again.
  bool follow_last_change();
  void show_selection();

  bool showing_ = false;
  bool items_shown_ = false;
  uint64_t shown_revision_ = 0;
};

}  // namespace platform::qt
