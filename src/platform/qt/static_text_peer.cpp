#include "platform/qt/static_text_peer.h"

#include <QMouseEvent>

#include "platform/qt/alignment.h"
#include "platform/qt/borders.h"
#include "platform/qt/text_colours.h"
#include "platform/qt/units.h"
#include "platform/runtime/colour.h"

namespace platform::qt {

namespace rt = platform::runtime;

StaticTextPeer::StaticTextPeer(rt::Control& control, QWidget* parent) : QLabel(parent), ControlPeer(control, *this) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setMouseTracking(true);
}

void StaticTextPeer::apply(rt::Property property) {
  const rt::Control& c = *control();
  switch (property) {
    case rt::Property::Text:
      setText(QString::fromStdString(c.text()));
      break;
    case rt::Property::Alignment:
      setAlignment(to_top_alignment(c.alignment()));
      break;
    case rt::Property::TextColour:
      // Disabled, a label in the window-text colour is drawn greyed, as the
      // platform draws disabled text; one that its design gives a colour of
      // its own (the transfer window's green status line and red label)
      // keeps that colour.
      set_text_colour(*this, c.text_colour(), c.text_colour() != rt::Colour::WindowText);
      break;
    case rt::Property::BackColour:
      fill_background(c.back_colour());
      break;
    case rt::Property::Border:
      apply_border(*this, c.border());
      break;
    default:
      break;
  }
}

void StaticTextPeer::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  forward_mouse(*event);
}

void StaticTextPeer::mouseMoveEvent(QMouseEvent* event) { forward_mouse(*event); }

void StaticTextPeer::mouseReleaseEvent(QMouseEvent* event) {
  forward_mouse(*event);
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && control() != nullptr) {
    rt::EventArgs args;
    args.xpos = to_units_x(event->position().toPoint().x());
    args.ypos = to_units_y(event->position().toPoint().y());
    control()->click(args);
  }
}

void StaticTextPeer::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click: as the platform, doubleclicked
  // instead of another mousedown.
  pressed_ = false;
  rt::EventArgs args;
  args.xpos = to_units_x(event->position().toPoint().x());
  args.ypos = to_units_y(event->position().toPoint().y());
  raise_event("doubleclicked", args);
}

}  // namespace platform::qt
