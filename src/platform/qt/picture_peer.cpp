#include "platform/qt/picture_peer.h"

#include "platform/qt/pictures.h"

namespace platform::qt {

namespace rt = platform::runtime;

PicturePeer::PicturePeer(rt::Picture& picture, QWidget* parent) : StaticTextPeer(picture, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PicturePeer::apply(rt::Property property) {
  switch (property) {
    case rt::Property::Picture:
      setPixmap(load_picture(static_cast<rt::Picture*>(control())->picture_name()));
      break;
    case rt::Property::Text:
    case rt::Property::Alignment:
    case rt::Property::TextColour:
    case rt::Property::BackColour:
      break;  // a picture shows its bitmap and nothing behind it
    default:
      StaticTextPeer::apply(property);
      break;
  }
}

}  // namespace platform::qt
