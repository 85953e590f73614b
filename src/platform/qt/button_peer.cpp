#include "platform/qt/button_peer.h"

#include <QKeyEvent>

#include "platform/qt/key_forwarding.h"

namespace platform::qt {

namespace rt = platform::runtime;

ButtonPeer::ButtonPeer(rt::Control& control, QWidget* parent) : QPushButton(parent), ControlPeer(control, *this) {
  setAutoDefault(false);
  QObject::connect(this, &QPushButton::clicked, [this] {
    if (rt::Control* c = this->control()) c->click();
  });
}

void ButtonPeer::apply(rt::Property property) {
  if (property == rt::Property::Text) setText(QString::fromStdString(control()->text()));
}

void ButtonPeer::keyPressEvent(QKeyEvent* event) {
  if (rt::Control* c = control()) forward_key(*c, *event);
  if (control() == nullptr) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    control()->click();
    return;
  }
  // Space clicks; the rest goes on to the window's key event.
  QPushButton::keyPressEvent(event);
}

}  // namespace platform::qt
