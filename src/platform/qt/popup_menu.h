// A runtime menu shown as a real context menu: its visible items, "-" as
// separator lines, disabled items greyed, items with items as submenus.
#pragma once

#include <QPoint>

#include "platform/runtime/menu.h"

namespace platform::qt {

// Runs the menu at `global_position` (screen pixels) and gives the item
// the person chose, or nullptr when the menu was dismissed.
runtime::MenuItem* run_popup_menu(runtime::MenuItem& menu, QPoint global_position);

}  // namespace platform::qt
