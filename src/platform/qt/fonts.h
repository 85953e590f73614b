// The runtime's fonts as Qt fonts. 宋体 is drawn with AR PL UMing and 黑体
// with WenQuanYi Zen Hei (Debian's fonts-arphic-uming and fonts-wqy-zenhei),
// by substitution, so a face name reads back as the design gave it.
#pragma once

#include <QFont>

#include "platform/datawindow/layout.h"
#include "platform/runtime/design.h"

namespace platform::qt {

// Once per process, before the first window.
void install_font_substitutions();

QFont to_qfont(const runtime::Font& font);
QFont to_qfont(const datawindow::Font& font);

}  // namespace platform::qt
