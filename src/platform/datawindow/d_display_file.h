// The list layout of every file pane: name, size and time of each entry.
#pragma once

#include "platform/datawindow/layout.h"

namespace platform::datawindow {

// Built once; every pane shares it.
const Layout& d_display_file();

}  // namespace platform::datawindow
