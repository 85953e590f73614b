// The drop-down list: items (kept sorted when the list is sorted, the
// runtime's default), one selected item, and the runtime's item functions.
// Item numbers count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/control.h"

namespace platform::runtime {

class DropDownList : public Control {
 public:
  static constexpr Kind kKind = Kind::DropDownList;
  explicit DropDownList(const Design& design);

  bool sorted() const { return sorted_; }
  const std::vector<std::string>& items() const { return items_; }
  int32_t total_items() const { return static_cast<int32_t>(items_.size()); }

  // AddItem: appends, or inserts in order when sorted (without regard to
  // case, after equal items). Gives the new item's number.
  int32_t add_item(std::string item);
  // DeleteItem: gives the number of items left, -1 for no such item.
  int32_t delete_item(int32_t index);
  // Reset: removes every item and the selection.
  void reset();
  // FindItem: the first item after item `after` (0: from the first) whose
  // text begins with `text`, without regard to case; -1 when none does.
  int32_t find_item(std::string_view text, int32_t after = 0) const;
  // SelectItem: selects item `index` and shows its text; 0 clears the
  // selection. Gives the item selected, 0 for none or no such item (the
  // selection then stays as it was).
  int32_t select_item(int32_t index);
  // SelectItem by text: the first item from after `after` that begins with it.
  int32_t select_item(std::string_view text, int32_t after = 0);
  int32_t selected_index() const { return selected_; }
  // Text(index): the item's text, empty for no such item.
  std::string item_text(int32_t index) const;

  // A person chooses item `index` from the open list: the list takes the
  // focus, the item is selected and selectionchanged gets its number.
  bool choose(int32_t index);

  // The items' last change, numbered, so that a display can follow a list
  // of thousands that a script fills item by item one change at a time.
  struct ItemsChange {
    enum class Kind { Inserted, Deleted, Reset };
    Kind kind = Kind::Reset;
    int32_t index = 0;  // the item inserted or deleted
  };
  uint64_t items_revision() const { return items_revision_; }
  const ItemsChange& last_items_change() const { return last_items_change_; }

 private:
  void items_changed(ItemsChange change);

  bool sorted_;
  std::vector<std::string> items_;
  int32_t selected_ = 0;
  uint64_t items_revision_ = 0;
  ItemsChange last_items_change_;
};

}  // namespace platform::runtime
