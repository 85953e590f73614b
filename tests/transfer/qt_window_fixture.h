// The transfer window drawn by the Qt display, offscreen, on the prepared
// tree against the suite's pyftpdlib: the application (made once), the
// peers of the window's controls, where a person would point in a pane,
// acting from inside the nested loops of menus and boxes, and screenshots
// under the build folder (with an open menu painted in where it stands).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/qt/application.h"
#include "platform/qt/control_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/list_peer.h"
#include "platform/qt/message_box_dialog.h"
#include "platform/qt/units.h"
#include "platform/qt/window_peer.h"
#include "tree_fixture.h"
#include "support/screenshot.h"

namespace transfer_test {

namespace qt = platform::qt;

inline qt::Application& application() {
  static int argc = 1;
  static char name[] = "test_transfer_qt";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static auto* app = new qt::Application(argc, argv);  // lives for the process
  return *app;
}

// Runs the event loop until `done` holds or `ms` have passed.
inline bool wait_until(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The colours a widget draws other than its background (its top-left
// pixel): the ink of a label's text, which the bitmap fonts draw unsmoothed.
inline std::set<QRgb> ink_of(QWidget& widget) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(0, 0);
  std::set<QRgb> ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ink.insert(image.pixel(x, y));
  return ink;
}

// The menu or the modal box that is open, if any.
inline QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
inline QMessageBox* open_box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

class QtWindowTest : public TreeTest {
 protected:
  void SetUp() override {
    application();
    TreeTest::SetUp();
    application().attach();
  }
  void TearDown() override {
    TreeTest::TearDown();  // drops the windows, then their peers go
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  qt::Display& display() { return application().display(); }

  // Opens the window and waits until it is shown and active.
  transfer::w_updown& open_shown() {
    auto& w = rt::runtime().open_window<transfer::w_updown>();
    qt::WindowPeer& peer = window_peer(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&peer));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&peer));
    QCoreApplication::processEvents();
    return w;
  }

  qt::WindowPeer& window_peer(const rt::Window& window) {
    qt::WindowPeer* p = display().window_peer(window);
    if (p == nullptr) throw std::runtime_error("no peer for window " + window.name());
    return *p;
  }
  qt::ControlPeer& peer(const rt::Control& control) {
    qt::ControlPeer* p = display().control_peer(control);
    if (p == nullptr) throw std::runtime_error("no peer for control " + control.name());
    return *p;
  }
  QWidget& widget(const rt::Control& control) { return peer(control).widget(); }
  // The widget that takes a person's typing (an edit's inner field).
  QWidget& field(const rt::Control& control) { return peer(control).focus_widget(); }
  QWidget& viewport(const filelist::uo_datawindow& pane) {
    return *dynamic_cast<qt::ListPeer&>(peer(pane)).viewport();
  }

  // Where a person points at a row's cell (row 0: the column's caption),
  // in the pane's viewport pixels.
  static QPoint at_cell(const filelist::uo_datawindow& pane, int32_t row, const std::string& column) {
    const auto& layout = pane.layout();
    const auto& r = row == 0 ? layout.caption(column + "_t")->rect : layout.cell(column)->rect;
    const int y = row == 0 ? r.y + r.height / 2
                           : layout.header.height + (row - pane.top_row()) * layout.detail.height + r.y + r.height / 2;
    return QPoint(qt::to_pixels_x(r.x - pane.x_offset() + 60), qt::to_pixels_y(y));
  }

  // Runs `action` from the event loop as soon as `ready` holds: input into
  // a menu or a box, which runs its own loop inside the person's action.
  static void when(std::function<bool()> ready, std::function<void()> action) {
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, ready = std::move(ready), action = std::move(action)] {
      if (!ready()) {
        if (started->elapsed() > 5000) poll->deleteLater();  // the test's assertions say what went wrong
        return;
      }
      poll->stop();
      poll->deleteLater();
      action();
    });
    poll->start(5);
  }
  // Clicks button `n` (1, 2, ...) of the open box.
  static void click_box_button(QMessageBox& box, int n) {
    auto* button = box.findChild<QPushButton*>(qt::message_box_button_name(n));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // The window as the person sees it, with `popup` painted in where it
  // stands on the screen, saved as screenshots/<name>.png.
  void save_screenshot(const rt::Window& window, const std::string& name, QWidget* popup = nullptr) {
    const QString path = QStringLiteral(FTPW_SCREENSHOT_DIR "/%1.png").arg(QString::fromStdString(name));
    QCoreApplication::processEvents();
    qt::WindowPeer& p = window_peer(window);
    QPixmap shot = p.grab();
    if (popup != nullptr) {
      QPainter painter(&shot);
      painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - p.mapToGlobal(QPoint(0, 0)), popup->grab());
    }
    EXPECT_TRUE(test_support::save_screenshot_file(shot, path)) << path.toStdString();
  }
};

}  // namespace transfer_test
