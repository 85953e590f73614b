#include "platform/qt/check_box_peer.h"

#include <QKeyEvent>

#include "platform/qt/key_forwarding.h"
#include "platform/qt/text_colours.h"

namespace platform::qt {

namespace rt = platform::runtime;

CheckBoxPeer::CheckBoxPeer(rt::CheckBox& box, QWidget* parent) : QCheckBox(parent), ControlPeer(box, *this) {
  QObject::connect(this, &QCheckBox::clicked, [this] {
    if (rt::Control* c = control()) c->click();
  });
}

void CheckBoxPeer::apply(rt::Property property) {
  switch (property) {
    case rt::Property::Text:
      setText(QString::fromStdString(box()->text()));
      break;
    case rt::Property::Checked:
      setChecked(box()->checked());
      break;
    case rt::Property::TextColour:
      set_text_colour(*this, box()->text_colour(), false);
      break;
    case rt::Property::BackColour:
      fill_background(box()->back_colour());
      break;
    default:
      break;
  }
}

void CheckBoxPeer::keyPressEvent(QKeyEvent* event) {
  if (rt::Control* c = control()) forward_key(*c, *event);
  if (control() == nullptr) return;
  QCheckBox::keyPressEvent(event);
}

}  // namespace platform::qt
