// Qt's Fusion look with the few touches of the classic desktop the
// windows were designed on: passwords masked with "*".
#pragma once

#include <QProxyStyle>

namespace platform::qt {

class ClassicStyle : public QProxyStyle {
 public:
  ClassicStyle();
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* data = nullptr) const override;
};

}  // namespace platform::qt
