#include "platform/runtime/menu.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"

namespace platform::runtime {

MenuItem::MenuItem(std::string name, std::string text) : Object(std::move(name)), text_(std::move(text)) {}

MenuItem::~MenuItem() = default;

MenuItem& MenuItem::add(std::string name, std::string text) {
  auto item = std::make_unique<MenuItem>(std::move(name), std::move(text));
  item->parent_ = this;
  items_.push_back(item.get());
  owned_.push_back(std::move(item));
  return *items_.back();
}

MenuItem* MenuItem::item(std::size_t number) const {
  if (number < 1 || number > items_.size()) return nullptr;
  return items_[number - 1];
}

void MenuItem::set_text(std::string text) {
  text_ = std::move(text);
  changed(Property::Text);
}
void MenuItem::set_visible(bool visible) {
  visible_ = visible;
  changed(Property::Visible);
}
void MenuItem::set_enabled(bool enabled) {
  enabled_ = enabled;
  changed(Property::Enabled);
}

bool MenuItem::choosable() const { return visible_ && enabled_ && !is_separator(); }

int32_t MenuItem::pop_menu(int16_t x, int16_t y, Window* window) {
  Runtime& rt = runtime();
  if (window == nullptr) window = rt.active_window();
  rt.popups.record(*this, window, x, y);
  if (Backend* b = rt.backend()) {
    if (MenuItem* chosen = b->popup_menu(*this, window, x, y)) chosen->choose();
  } else {
    rt.popups.open_headless();
  }
  return 1;
}

bool MenuItem::choose() {
  if (!choosable()) return false;
  runtime().as_input([&] { trigger("clicked"); });
  return true;
}

// ---- Popups

void Popups::record(MenuItem& menu, const Window* window, int16_t x, int16_t y) {
  PopupRecord popup;
  popup.menu = menu.name();
  popup.window = window ? window->name() : std::string();
  popup.x = x;
  popup.y = y;
  open_items_.clear();
  for (MenuItem* item : menu.items()) {
    if (!item->visible()) continue;
    popup.items.push_back({item->text(), item->enabled()});
    open_items_.push_back(item->id());
  }
  shown_.push_back(std::move(popup));
  open_ = false;
}

void Popups::open_headless() {
  open_ = true;
  if (chooser_) chooser_(*this);
}

MenuItem* Popups::shown_item(int32_t position) const {
  if (!open_ || position < 1 || position > static_cast<int32_t>(open_items_.size())) return nullptr;
  return dynamic_cast<MenuItem*>(runtime().object(open_items_[static_cast<std::size_t>(position - 1)]));
}

bool Popups::choose(int32_t position) {
  MenuItem* item = shown_item(position);
  if (item == nullptr || !item->choosable()) return false;
  dismiss();
  return item->choose();
}

bool Popups::choose(std::string_view text) {
  for (int32_t position = 1; position <= static_cast<int32_t>(open_items_.size()); ++position) {
    MenuItem* item = shown_item(position);
    if (item != nullptr && item->choosable() && item->text() == text) return choose(position);
  }
  return false;
}

void Popups::dismiss() {
  open_ = false;
  open_items_.clear();
}

void Popups::clear() {
  shown_.clear();
  dismiss();
  chooser_ = nullptr;
}

}  // namespace platform::runtime
