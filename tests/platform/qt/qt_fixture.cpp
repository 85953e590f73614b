#include "qt_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "platform/qt/units.h"
#include "support/screenshot.h"

namespace qt_test {

namespace qt = platform::qt;

namespace {
qt::Application* the_application = nullptr;
}

void set_application(qt::Application& app) { the_application = &app; }
qt::Application& application() { return *the_application; }
qt::Display& display() { return the_application->display(); }

bool wait_until(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void QtTest::SetUp() {
  rt::runtime().reset();
  application().attach();
}

void QtTest::TearDown() {
  // Drops the windows a test left open (the runtime owns them), then lets
  // their peers go.
  rt::runtime().reset();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TestWindow& QtTest::open_test_window() {
  TestWindow& w = rt::runtime().open_window<TestWindow>();
  show_and_activate(w);
  w.log.clear();  // what opening ran; each test looks at what it does
  return w;
}

void QtTest::show_and_activate(rt::Window& window) {
  qt::WindowPeer& peer = window_peer(window);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&peer));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&peer));
  // Let the first paints and queued refreshes run.
  QCoreApplication::processEvents();
}

qt::WindowPeer& QtTest::window_peer(const rt::Window& window) {
  qt::WindowPeer* p = display().window_peer(window);
  if (p == nullptr) throw std::runtime_error("no peer for window " + window.name());
  return *p;
}

qt::ControlPeer& QtTest::peer(const rt::Control& control) {
  qt::ControlPeer* p = display().control_peer(control);
  if (p == nullptr) throw std::runtime_error("no peer for control " + control.name());
  return *p;
}

void QtTest::when(std::function<bool()> ready, std::function<void()> action) {
  auto* poll = new QTimer(qApp);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, started, ready = std::move(ready), action = std::move(action)] {
    if (!ready()) {
      // Give up quietly; the test's own assertions say what went wrong.
      if (started->elapsed() > 3000) poll->deleteLater();
      return;
    }
    poll->stop();
    poll->deleteLater();
    action();
  });
  poll->start(5);
}

void QtTest::save_screenshot(const rt::Window& window, const std::string& name) {
  const QString path = QStringLiteral(FTPW_SCREENSHOT_DIR "/%1.png").arg(QString::fromStdString(name));
  QCoreApplication::processEvents();
  EXPECT_TRUE(test_support::save_screenshot_file(window_peer(window).grab(), path)) << path.toStdString();
}

QPoint centre_in_pixels(int x, int y, int width, int height) {
  return qt::to_pixels(x, y, width, height).center();
}

}  // namespace qt_test
