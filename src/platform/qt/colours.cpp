#include "platform/qt/colours.h"

#include "platform/runtime/colour.h"

namespace platform::qt {

namespace rt = platform::runtime;

QColor to_qcolor(int32_t colour) {
  const rt::Rgb rgb = rt::Colour::decode(colour);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

bool is_transparent(int32_t colour) { return rt::Colour::is_transparent(colour); }

QPalette classic_palette() {
  const QColor face = to_qcolor(rt::Colour::ButtonFace);
  const QColor text = to_qcolor(rt::Colour::WindowText);
  QPalette p(face);
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::Base, to_qcolor(rt::Colour::WindowBackground));
  p.setColor(QPalette::AlternateBase, face);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Highlight, QColor(10, 36, 106));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, QColor(233, 231, 227));
  p.setColor(QPalette::Mid, QColor(160, 156, 150));
  p.setColor(QPalette::Dark, QColor(128, 128, 128));
  p.setColor(QPalette::Shadow, QColor(64, 64, 64));
  const QColor grey(128, 128, 128);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    p.setColor(QPalette::Disabled, role, grey);
  }
  return p;
}

}  // namespace platform::qt
