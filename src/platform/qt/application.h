// How a host starts the display:
//
//   int main(int argc, char** argv) {
//     platform::qt::Application app(argc, argv);
//     platform::runtime::runtime().open_window<w_updown>();
//     return app.exec_until_no_windows();
//   }
//
// The Application makes the QApplication (unless one exists), installs the
// fonts' substitutions, the classic palette and the program's icon, tells
// the runtime the real screen's size and density, and attaches the
// display backend, so windows opened from then on are shown.
#pragma once

#include <QApplication>
#include <memory>

namespace platform::qt {

class Display;

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Attaches the display to the runtime again (runtime().reset() detaches
  // it and forgets the screen); the constructor does it once.
  void attach();

  // Runs the event loop until no runtime window is open; returns at once
  // when none is. Gives the loop's exit code.
  int exec_until_no_windows();

  Display& display() { return *display_; }

 private:
  std::unique_ptr<QApplication> owned_;
  std::unique_ptr<Display> display_;
  bool running_ = false;
};

}  // namespace platform::qt
