// The popup menus shown, as a person sees them, and the headless way of
// choosing from the one that is open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.h"

namespace platform::runtime {

class MenuItem;
class Window;

struct ShownItem {
  std::string text;  // "-" for a separator line
  bool enabled = true;
};

struct PopupRecord {
  std::string menu;    // name of the item whose items were shown
  std::string window;  // name of the window, empty for none
  int16_t x = 0;       // window layout units
  int16_t y = 0;
  std::vector<ShownItem> items;  // the visible items, top to bottom
};

class Popups {
 public:
  // Runs while a headless popup is open, inside pop_menu; it may choose.
  using Chooser = std::function<void(Popups&)>;

  // Every popup shown, oldest first.
  const std::vector<PopupRecord>& shown() const { return shown_; }
  const PopupRecord* last() const { return shown_.empty() ? nullptr : &shown_.back(); }

  // The headless popup that is open (the last one shown, until an item is
  // chosen or it is dismissed).
  bool is_open() const { return open_; }
  // Chooses the item at `position` (1-based, counting the visible items as
  // shown, separator lines included) or the first shown item with `text`.
  // The popup closes and the item's clicked runs. Gives false, and the popup
  // stays open, for a separator, a disabled item or no such item; false too
  // when no popup is open.
  bool choose(int32_t position);
  bool choose(std::string_view text);
  // The person presses Escape or clicks elsewhere.
  void dismiss();

  void set_chooser(Chooser chooser) { chooser_ = std::move(chooser); }
  void clear();

  // Called by MenuItem::pop_menu.
  void record(MenuItem& menu, const Window* window, int16_t x, int16_t y);
  void open_headless();

 private:
  MenuItem* shown_item(int32_t position) const;

  std::vector<PopupRecord> shown_;
  std::vector<ObjectId> open_items_;  // by position, while open
  bool open_ = false;
  Chooser chooser_;
};

}  // namespace platform::runtime
