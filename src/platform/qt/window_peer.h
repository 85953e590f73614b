// A window's peer: a top-level widget with the runtime window's title,
// boxes, frame, colour, icon and client edge, placed and sized from its
// layout units, holding its controls' peers in the client area.
//
// The person's resizing and moving go back to the runtime (Window::resize_to
// raises resize), closing it from the title bar asks Window::close, and a
// key pressed where no control takes it raises the window's key event.
// While a platform call blocks, moves, resizes and closes are kept until
// the call is over (Display::serve_wait); a close also asks the call to
// stop (Runtime::keep_close).
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/runtime/container.h"
#include "platform/runtime/design.h"
#include "platform/runtime/window.h"

namespace platform::qt {

class ControlPeer;
class Display;

class WindowPeer : public QWidget {
 public:
  WindowPeer(runtime::Window& window, Display& display);
  ~WindowPeer() override;

  runtime::Window* window() const { return window_; }
  // Where the controls live; its top-left corner is the window's (0, 0).
  QWidget& client() const { return *client_; }
  const std::vector<ControlPeer*>& peers() const { return peers_; }

  void property_changed(runtime::Property property);
  // Shows the window as the runtime has it (once its peers exist).
  void show_window();
  // Stacks a container's peers in the runtime's drawing order.
  void restack(const runtime::Container& container);
  // Chains the tab sequence in the controls' tab orders.
  void chain_tab_order();
  // Runs a nested loop until the window has closed (response windows).
  void run_modal();
  // The window closed: forget the runtime's objects, leave the loop.
  void detach();
  // Tells the runtime where the person has put the window and how big it
  // is now (after a blocking call, during which the runtime heard nothing).
  void follow_person();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void make_peers(const runtime::Container& container, QWidget& parent);
  void apply_style();
  void apply_geometry();
  void apply_colour();
  void apply_focus();
  void place_client();

  runtime::Window* window_;
  Display& display_;
  QWidget* client_;
  std::vector<ControlPeer*> peers_;
  QPointer<QEventLoop> modal_loop_;
  bool placing_ = false;  // our own move or resize is under way
};

}  // namespace platform::qt
