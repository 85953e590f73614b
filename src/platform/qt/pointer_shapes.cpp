#include "platform/qt/pointer_shapes.h"

namespace platform::qt {

namespace rt = platform::runtime;

Qt::CursorShape to_cursor_shape(rt::Pointer pointer) {
  switch (pointer) {
    case rt::Pointer::Arrow: return Qt::ArrowCursor;
    case rt::Pointer::Cross: return Qt::CrossCursor;
    case rt::Pointer::Beam: return Qt::IBeamCursor;
    case rt::Pointer::HourGlass: return Qt::WaitCursor;
    case rt::Pointer::Hand: return Qt::PointingHandCursor;
    case rt::Pointer::Help: return Qt::WhatsThisCursor;
    case rt::Pointer::Icon: return Qt::DragMoveCursor;
    case rt::Pointer::Size: return Qt::SizeAllCursor;
    case rt::Pointer::SizeNESW: return Qt::SizeBDiagCursor;
    case rt::Pointer::SizeNS: return Qt::SizeVerCursor;
    case rt::Pointer::SizeNWSE: return Qt::SizeFDiagCursor;
    case rt::Pointer::SizeWE: return Qt::SizeHorCursor;
    case rt::Pointer::UpArrow: return Qt::UpArrowCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace platform::qt
