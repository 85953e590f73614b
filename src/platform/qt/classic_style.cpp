#include "platform/qt/classic_style.h"

namespace platform::qt {

ClassicStyle::ClassicStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* data) const {
  if (hint == SH_LineEdit_PasswordCharacter) return '*';
  if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
  return QProxyStyle::styleHint(hint, option, widget, data);
}

}  // namespace platform::qt
