#include "platform/qt/control_peer.h"

#include <QMouseEvent>

#include "platform/qt/colours.h"
#include "platform/qt/fonts.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/pointer_shapes.h"
#include "platform/qt/units.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

ControlPeer::ControlPeer(rt::Control& control, QWidget& widget) : control_(&control), widget_(widget) {}

ControlPeer::~ControlPeer() = default;

void ControlPeer::detach() { control_ = nullptr; }

void ControlPeer::refresh() {
  for (rt::Property p :
       {rt::Property::Position, rt::Property::Font, rt::Property::Text, rt::Property::TextColour,
        rt::Property::BackColour, rt::Property::Border, rt::Property::Alignment, rt::Property::Pointer,
        rt::Property::Enabled, rt::Property::Checked, rt::Property::Password, rt::Property::DisplayOnly,
        rt::Property::Items, rt::Property::Selection, rt::Property::Picture, rt::Property::TabOrder,
        rt::Property::Visible}) {
    property_changed(p);
  }
}

void ControlPeer::property_changed(rt::Property property) {
  if (control_ == nullptr) return;
  switch (property) {
    case rt::Property::Position:
    case rt::Property::Size:
      apply_geometry();
      break;
    case rt::Property::Visible:
      widget_.setVisible(control_->visible());
      break;
    case rt::Property::Enabled:
      widget_.setEnabled(control_->enabled());
      break;
    case rt::Property::Font:
      widget_.setFont(to_qfont(control_->font()));
      break;
    case rt::Property::Pointer:
      widget_.setCursor(to_cursor_shape(control_->pointer()));
      break;
    case rt::Property::TabOrder: {
      // Out of the tab sequence (tab order 0) a control still takes the
      // focus from a click.
      Qt::FocusPolicy policy = Qt::NoFocus;
      if (control_->takes_focus()) policy = control_->tab_order() > 0 ? Qt::StrongFocus : Qt::ClickFocus;
      focus_widget().setFocusPolicy(policy);
      break;
    }
    default:
      break;
  }
  apply(property);
}

void ControlPeer::apply_geometry() {
  widget_.setGeometry(to_pixels(control_->x(), control_->y(), control_->width(), control_->height()));
}

void ControlPeer::fill_background(int32_t colour) {
  if (is_transparent(colour)) {
    widget_.setAutoFillBackground(false);
    return;
  }
  QPalette p = widget_.palette();
  p.setColor(QPalette::Window, to_qcolor(colour));
  widget_.setPalette(p);
  widget_.setAutoFillBackground(true);
}

void ControlPeer::forward_mouse(QMouseEvent& event) {
  if (control_ == nullptr) return;
  const QPoint at = event.position().toPoint();
  const auto x = static_cast<int16_t>(to_units_x(at.x()));
  const auto y = static_cast<int16_t>(to_units_y(at.y()));
  // As the platform reports them: a button that has just gone up is no
  // longer held.
  const uint32_t flags = mouse_flags(event.buttons(), event.modifiers());
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      control_->mouse_down(flags, x, y);
      break;
    case QEvent::MouseMove:
      control_->mouse_move(flags, x, y);
      break;
    case QEvent::MouseButtonRelease:
      control_->mouse_up(flags, x, y);
      break;
    default:
      break;
  }
}

}  // namespace platform::qt

namespace platform::qt {

void ControlPeer::raise_event(std::string_view event, const runtime::EventArgs& args) {
  if (control_ == nullptr || !control_->accepts_input()) return;
  runtime::Control& control = *control_;
  runtime::runtime().as_input([&] { control.trigger(event, args); });
}

}  // namespace platform::qt
