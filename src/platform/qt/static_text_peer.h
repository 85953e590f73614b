// A static text: its text (wrapped, aligned left, right or centred),
// colours, border, font with underline, and pointer shape. Mouse buttons
// and moves go to the runtime as mousedown, mousemove and mouseup (a bar
// dragged as a splitter lives on them), a press and release as clicked.
#pragma once

#include <QLabel>

#include "platform/qt/control_peer.h"

namespace platform::qt {

class StaticTextPeer : public QLabel, public ControlPeer {
 public:
  StaticTextPeer(runtime::Control& control, QWidget* parent);

 protected:
  void apply(runtime::Property property) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace platform::qt
