// What every Qt test shares: the application, a fresh runtime with the
// display attached, the test window opened and shown, peers by control,
// waiting on the event loop, acting from inside nested loops, screenshots.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPoint>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/application.h"
#include "platform/qt/control_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/window_peer.h"
#include "test_window.h"

namespace qt_test {

void set_application(platform::qt::Application& app);
platform::qt::Application& application();
platform::qt::Display& display();

// Runs the event loop until `done` holds or `ms` have passed.
bool wait_until(const std::function<bool()>& done, int ms = 3000);

class QtTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the test window with the display attached and waits until it is
  // shown and active.
  TestWindow& open_test_window();
  void show_and_activate(rt::Window& window);

  platform::qt::WindowPeer& window_peer(const rt::Window& window);
  platform::qt::ControlPeer& peer(const rt::Control& control);
  template <class Peer>
  Peer& peer_as(const rt::Control& control) {
    auto* p = dynamic_cast<Peer*>(&peer(control));
    EXPECT_NE(p, nullptr) << control.name();
    return *p;
  }
  QWidget& widget(const rt::Control& control) { return peer(control).widget(); }

  // Runs `action` from the event loop as soon as `ready` holds: for input
  // into the menus and boxes that run their own loops.
  void when(std::function<bool()> ready, std::function<void()> action);

  // Saves a picture of the window's client area (what the person sees
  // inside the frame) as screenshots/<name>.png under the build folder.
  void save_screenshot(const rt::Window& window, const std::string& name);
};

// The middle of a box given in layout units, in pixels of its parent.
QPoint centre_in_pixels(int x, int y, int width, int height);

}  // namespace qt_test
