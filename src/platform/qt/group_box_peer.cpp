#include "platform/qt/group_box_peer.h"

#include <QPainter>
#include <QtWidgets/qdrawutil.h>

#include "platform/qt/colours.h"

namespace platform::qt {

namespace rt = platform::runtime;

GroupBoxPeer::GroupBoxPeer(rt::Control& control, QWidget* parent) : QWidget(parent), ControlPeer(control, *this) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupBoxPeer::apply(rt::Property property) {
  switch (property) {
    case rt::Property::Text:
    case rt::Property::TextColour:
    case rt::Property::BackColour:
    case rt::Property::Border:
      update();
      break;
    default:
      break;
  }
}

void GroupBoxPeer::paintEvent(QPaintEvent*) {
  const rt::Control* c = control();
  if (c == nullptr) return;
  QPainter painter(this);
  const QRect box = rect();
  if (!is_transparent(c->back_colour())) painter.fillRect(box, to_qcolor(c->back_colour()));

  const QString text = QString::fromStdString(c->text());
  const QFontMetrics metrics(font());
  // The frame's top line runs through the middle of the text.
  const int line_y = text.isEmpty() ? 0 : metrics.height() / 2;
  const QRect frame = box.adjusted(0, line_y, 0, 0);
  switch (c->border()) {
    case rt::BorderStyle::Raised:
      qDrawWinPanel(&painter, frame, palette(), false);
      break;
    case rt::BorderStyle::Lowered:
      qDrawWinPanel(&painter, frame, palette(), true);
      break;
    case rt::BorderStyle::Box:
      qDrawPlainRect(&painter, frame, palette().color(QPalette::WindowText));
      break;
    default:
      qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
      break;
  }
  if (text.isEmpty()) return;
  const int text_width = metrics.horizontalAdvance(text);
  const QRect text_box(8, 0, text_width + 4, metrics.height());
  const QColor back = is_transparent(c->back_colour()) ? palette().color(QPalette::Window) : to_qcolor(c->back_colour());
  painter.fillRect(text_box, back);
  painter.setPen(to_qcolor(c->text_colour()));
  painter.drawText(text_box, Qt::AlignCenter, text);
}

}  // namespace platform::qt
