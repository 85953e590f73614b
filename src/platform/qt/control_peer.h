// What every control's peer shares: it draws the runtime's properties of
// one control (position and size from layout units, visible, enabled,
// font, colours, pointer) and forgets the control when its window closes.
//
// A peer class derives from a Qt widget and from ControlPeer, and passes
// itself as the widget. The runtime's control is the truth: peers read it
// whenever a property is reported changed, and person input reaches the
// runtime through its person-level calls only.
#pragma once

#include <QWidget>
#include <string_view>

#include "platform/runtime/control.h"
#include "platform/runtime/design.h"
#include "platform/runtime/event.h"

class QMouseEvent;

namespace platform::qt {

class ControlPeer {
 public:
  ControlPeer(runtime::Control& control, QWidget& widget);
  virtual ~ControlPeer();
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  // nullptr once the window has closed (the widget may live a little longer).
  runtime::Control* control() const { return control_; }
  QWidget& widget() const { return widget_; }
  // The widget that takes the focus and the keys (an edit's inner field).
  virtual QWidget& focus_widget() const { return widget_; }

  // Redraws what `property` shows; refresh() redraws everything.
  void property_changed(runtime::Property property);
  void refresh();
  // The window closed: stop listening and drop the control.
  virtual void detach();

 protected:
  // What differs between kinds; the common properties are done before.
  virtual void apply(runtime::Property /*property*/) {}
  virtual void apply_geometry();
  // Background colour of the widget itself; transparent leaves the parent's.
  void fill_background(int32_t colour);
  // Mouse events to the runtime as mousedown, mousemove and mouseup.
  void forward_mouse(QMouseEvent& event);
  // Raises an event that has no person-level call of its own (doubleclicked
  // after the click the first press made, modified), as input.
  void raise_event(std::string_view event, const runtime::EventArgs& args = {});

 private:
  runtime::Control* control_;
  QWidget& widget_;
};

}  // namespace platform::qt
