#include "platform/qt/borders.h"

namespace platform::qt {

namespace rt = platform::runtime;

void apply_border(QFrame& frame, rt::BorderStyle border) {
  switch (border) {
    case rt::BorderStyle::None:
      frame.setFrameStyle(QFrame::NoFrame);
      break;
    case rt::BorderStyle::ShadowBox:
      frame.setFrameStyle(QFrame::Panel | QFrame::Raised);
      frame.setLineWidth(1);
      break;
    case rt::BorderStyle::Box:
      frame.setFrameStyle(QFrame::Box | QFrame::Plain);
      frame.setLineWidth(1);
      break;
    case rt::BorderStyle::Lowered:
      frame.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
      break;
    case rt::BorderStyle::Raised:
      frame.setFrameStyle(QFrame::WinPanel | QFrame::Raised);
      break;
  }
}

}  // namespace platform::qt
