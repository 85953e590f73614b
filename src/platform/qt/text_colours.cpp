#include "platform/qt/text_colours.h"

#include "platform/qt/colours.h"

namespace platform::qt {

void set_text_colour(QWidget& widget, int32_t colour, bool also_when_disabled) {
  QPalette p = widget.palette();
  const QColor c = to_qcolor(colour);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    p.setColor(QPalette::Disabled, role, also_when_disabled ? c : classic_palette().color(QPalette::Disabled, role));
  }
  widget.setPalette(p);
}

}  // namespace platform::qt
