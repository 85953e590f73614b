// How a window's size in layout units splits into its frame and its client
// area. The runtime's width and height are the whole window's, title bar
// and borders included, and controls sit in the client area. A window with
// a title bar gets its frame from the window manager; one without is drawn
// frameless and we draw its thin border ourselves. A client edge is a
// sunken two-pixel border inside the frame.
#pragma once

#include <QMargins>
#include <QSize>

namespace platform::runtime {
class Window;
}

namespace platform::qt {

struct WindowFrame {
  // Pixels taken by the window manager's frame, outside our widget.
  QMargins decoration;
  // Pixels inside our widget before the client area starts: our own border
  // (frameless windows) and the client edge.
  QMargins inner;
  bool frameless = false;
};

WindowFrame window_frame(const runtime::Window& window);

// Our top-level widget's size for the window's size in units, and back.
QSize widget_size(const runtime::Window& window);
QSize window_size_in_units(const runtime::Window& window, QSize widget_pixels);

}  // namespace platform::qt
