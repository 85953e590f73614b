#include "platform/qt/window_frame.h"

#include "platform/qt/units.h"
#include "platform/runtime/window.h"

namespace platform::qt {

namespace {

// The classic desktop's figures, which the designs were laid out against.
constexpr int kBorder = 2;
constexpr int kTitleBar = 22;
constexpr int kClientEdge = 2;

}  // namespace

WindowFrame window_frame(const runtime::Window& window) {
  WindowFrame frame;
  frame.frameless = !window.title_bar();
  const int edge = window.client_edge() ? kClientEdge : 0;
  if (frame.frameless) {
    frame.inner = QMargins(kBorder + edge, kBorder + edge, kBorder + edge, kBorder + edge);
  } else {
    frame.decoration = QMargins(kBorder, kBorder + kTitleBar, kBorder, kBorder);
    frame.inner = QMargins(edge, edge, edge, edge);
  }
  return frame;
}

QSize widget_size(const runtime::Window& window) {
  const QMargins d = window_frame(window).decoration;
  const int width = to_pixels_x(window.width()) - d.left() - d.right();
  const int height = to_pixels_y(window.height()) - d.top() - d.bottom();
  return QSize(std::max(width, 1), std::max(height, 1));
}

QSize window_size_in_units(const runtime::Window& window, QSize widget_pixels) {
  const QMargins d = window_frame(window).decoration;
  return QSize(to_units_x(widget_pixels.width() + d.left() + d.right()),
               to_units_y(widget_pixels.height() + d.top() + d.bottom()));
}

}  // namespace platform::qt
