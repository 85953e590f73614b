// A picture: its bitmap at its own size from the top-left corner (found as
// pictures.h says), its border, and the mouse as a static text has it.
#pragma once

#include "platform/qt/static_text_peer.h"
#include "platform/runtime/control.h"

namespace platform::qt {

class PicturePeer : public StaticTextPeer {
 public:
  PicturePeer(runtime::Picture& picture, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
};

}  // namespace platform::qt
