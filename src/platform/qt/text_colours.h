// A control's text colour on a widget's palette, the same whether the
// control is enabled or not (the runtime draws disabled labels in their
// own colour).
#pragma once

#include <QWidget>
#include <cstdint>

namespace platform::qt {

void set_text_colour(QWidget& widget, int32_t colour, bool also_when_disabled);

}  // namespace platform::qt
