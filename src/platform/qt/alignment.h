// The runtime's text alignment as Qt's, for text that starts at the top.
#pragma once

#include <Qt>

#include "platform/runtime/design.h"

namespace platform::qt {

inline Qt::Alignment to_top_alignment(runtime::Alignment alignment) {
  switch (alignment) {
    case runtime::Alignment::Right: return Qt::AlignRight | Qt::AlignTop;
    case runtime::Alignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case runtime::Alignment::Justify: return Qt::AlignJustify | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

}  // namespace platform::qt
