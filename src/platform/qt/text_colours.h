// A control's text colour on a widget's palette. A disabled control shows
// the classic palette's disabled text unless `also_when_disabled` says its
// own colour stays.
#pragma once

#include <QWidget>
#include <cstdint>

namespace platform::qt {

void set_text_colour(QWidget& widget, int32_t colour, bool also_when_disabled);

}  // namespace platform::qt
