#include "platform/runtime/drop_down_list.h"

#include <algorithm>

#include "platform/runtime/runtime.h"
#include "platform/text/text.h"

namespace platform::runtime {

DropDownList::DropDownList(const Design& design) : Control(kKind, design), sorted_(design.sorted) {
  for (const std::string& item : design.items) add_item(item);
}

int32_t DropDownList::add_item(std::string item) {
  auto at = items_.end();
  if (sorted_) {
    const std::string key = text::lower(item);
    at = std::upper_bound(items_.begin(), items_.end(), key,
                          [](const std::string& k, const std::string& existing) { return k < text::lower(existing); });
  }
  const auto index = static_cast<int32_t>(at - items_.begin()) + 1;
  items_.insert(at, std::move(item));
  if (selected_ >= index) ++selected_;
  items_changed({ItemsChange::Kind::Inserted, index});
  return index;
}

int32_t DropDownList::delete_item(int32_t index) {
  if (index < 1 || index > total_items()) return -1;
  items_.erase(items_.begin() + (index - 1));
  if (selected_ == index) {
    selected_ = 0;
  } else if (selected_ > index) {
    --selected_;
  }
  items_changed({ItemsChange::Kind::Deleted, index});
  return total_items();
}

void DropDownList::reset() {
  items_.clear();
  selected_ = 0;
  items_changed({ItemsChange::Kind::Reset, 0});
}

void DropDownList::items_changed(ItemsChange change) {
  ++items_revision_;
  last_items_change_ = change;
  changed(Property::Items);
}

int32_t DropDownList::find_item(std::string_view text, int32_t after) const {
  const std::string wanted = text::lower(text);
  for (int32_t i = std::max(after, 0); i < total_items(); ++i) {
    if (text::lower(items_[static_cast<std::size_t>(i)]).starts_with(wanted)) return i + 1;
  }
  return -1;
}

int32_t DropDownList::select_item(int32_t index) {
  if (index < 0 || index > total_items()) return 0;
  selected_ = index;
  Control::set_text(index == 0 ? std::string() : items_[static_cast<std::size_t>(index - 1)]);
  changed(Property::Selection);
  return index;
}

int32_t DropDownList::select_item(std::string_view text, int32_t after) {
  const int32_t found = find_item(text, after);
  return found > 0 ? select_item(found) : 0;
}

std::string DropDownList::item_text(int32_t index) const {
  if (index < 1 || index > total_items()) return {};
  return items_[static_cast<std::size_t>(index - 1)];
}

bool DropDownList::choose(int32_t index) {
  if (!accepts_input() || index < 1 || index > total_items()) return false;
  runtime().as_input([&] {
    set_focus();
    select_item(index);
    EventArgs args;
    args.index = index;
    trigger("selectionchanged", args);
  });
  return true;
}

}  // namespace platform::runtime
