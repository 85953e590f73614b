// Menus: a tree of items, each with text, visible and enabled. An item
// whose text is "-" is a separator line, which takes its place but cannot
// be chosen. Choosing an item raises its clicked event.
//
// pop_menu shows an item's visible items as a context menu at a position in
// the window's layout units. With a display attached the display runs the
// menu and the chosen item's clicked runs before pop_menu returns.
// Headless, the popup stays open in runtime().popups until a test chooses
// an item of it (or the popups' chooser does, while pop_menu runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/object.h"

namespace platform::runtime {

class Window;

class MenuItem : public Object {
 public:
  explicit MenuItem(std::string name, std::string text = {});
  ~MenuItem() override;

  // Appends an item below this one and gives it.
  MenuItem& add(std::string name, std::string text);
  const std::vector<MenuItem*>& items() const { return items_; }
  // Item[number], counted from 1; nullptr when there is no such item.
  MenuItem* item(std::size_t number) const;
  MenuItem* parent_item() const { return parent_; }

  const std::string& text() const { return text_; }
  void set_text(std::string text);
  bool visible() const { return visible_; }
  void set_visible(bool visible);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_separator() const { return text_ == "-"; }
  // Visible, enabled and not a separator.
  bool choosable() const;

  // PopMenu(x, y): shows the visible items at (x, y) in `window`'s layout
  // units (default: the active window). Gives 1.
  int32_t pop_menu(int16_t x, int16_t y, Window* window = nullptr);

  // The person chooses this item: clicked runs when the item is choosable.
  // Gives whether it was.
  bool choose();

 private:
  std::string text_;
  bool visible_ = true;
  bool enabled_ = true;
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> owned_;
  std::vector<MenuItem*> items_;
};

// A menu is its top-level item.
using Menu = MenuItem;

}  // namespace platform::runtime
