// While a platform call blocks the user-interface thread (here our FTP
// client waiting for a server that takes the connection and then says
// nothing), the display still paints what the runtime holds, and nothing of
// the program runs: no posted event, no timer, none of the person's input. A
// close from the title bar asks the call to stop, so it returns at once, and
// is carried out once the call is over.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/wininet/wininet.h"
#include "qt_fixture.h"
#include "support/scripted_ftp_server.h"

namespace qt_test {
namespace {

namespace qt = platform::qt;
namespace wi = platform::wininet;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// A window whose button script writes a status text, posts an event, starts
// a timer and then makes a call that blocks until the server's silence
// times out.
class BusyWindow : public rt::Window {
 public:
  explicit BusyWindow(uint16_t port)
      : Window({.name = "w_busy", .title = "等待", .x = 200, .y = 120, .width = 2560, .height = 1000,
                .back_colour = kWindowColour, .client_edge = true}),
        port_(port) {
    on("timer", [this] {
      note("timer");
      rt::timer(0, *this);
    });
    on("ue_posted", [this] { note("ue_posted"); });
    on("key", [this](const rt::EventArgs& a) { note("key " + std::to_string(a.key)); });
    on("closequery", [this] { note("closequery"); });
    on("close", [this] { note("close"); });
    cb_connect.on("clicked", [this] { connect(); });
    cb_other.on("clicked", [this] { note("cb_other clicked"); });
  }

  rt::CommandButton& cb_connect = add<rt::CommandButton>(
      {.name = "cb_connect", .text = "连接", .x = 100, .y = 60, .width = 293, .height = 84, .tab_order = 10});
  rt::CommandButton& cb_other = add<rt::CommandButton>(
      {.name = "cb_other", .text = "退出", .x = 500, .y = 60, .width = 293, .height = 84, .tab_order = 20});
  rt::SingleLineEdit& sle_server = add<rt::SingleLineEdit>(
      {.name = "sle_server", .text = "127.0.0.1", .x = 100, .y = 300, .width = 658, .height = 80, .tab_order = 30});
  rt::StaticText& st_info = add<rt::StaticText>({.name = "st_info", .text = "准备连接", .x = 100, .y = 600,
                                                 .width = 2300, .height = 64, .text_colour = 32768,
                                                 .back_colour = kWindowColour});
  std::vector<std::string> log;

 private:
  void note(const std::string& what) { log.push_back(what); }
  void connect() {
    note("cb_connect clicked");
    st_info.set_text("正在连接到Ftp服务器：127.0.0.1，请稍候...");
    post("ue_posted");
    rt::timer(0.02, *this);
    wi::Options options;
    options.reply_timeout = 800ms;
    const wi::Handle session = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, options);
    const wi::Handle connection = wi::internet_connect(session, "127.0.0.1", port_, "alice", "pw");
    const wi::Error error = wi::last_error().code;
    wi::internet_close_handle(session);
    if (connection != 0) {
      note("call returned, connected");
    } else {
      note(error == wi::Error::stopped ? "call returned, stopped" : "call returned, timed out");
    }
  }
  uint16_t port_;
};

// What the screen shows of a control: the window's pixels as last painted
// (offscreen: its backing store), not a fresh rendering.
QImage on_screen(qt::WindowPeer& window, QWidget& control) {
  const QRect at(control.mapTo(&window, QPoint(0, 0)), control.size());
  return window.screen()->grabWindow(window.winId(), at.x(), at.y(), at.width(), at.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The control drawn as the runtime now holds it.
QImage as_held(QWidget& control) { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }

using WaitTest = QtTest;

TEST_F(WaitTest, TheWindowIsPaintedWhileACallWaitsAndNothingElseRunsUntilItIsOver) {
  test_support::ScriptedFtpServer server([](test_support::ScriptedSession& s) { s.stay_silent(3s); });
  BusyWindow& w = rt::runtime().open_window<BusyWindow>({}, server.port());
  show_and_activate(w);
  qt::WindowPeer& window = window_peer(w);
  QWidget& status = widget(w.st_info);
  const QImage before = on_screen(window, status);

  // Looks in from Qt's own loop every few milliseconds: while the call
  // waits, that loop only turns when the wait serves the display.
  struct Look {
    std::vector<std::string> log;
    bool open = false;
    bool painted = false;
  };
  std::vector<Look> looks;
  QElapsedTimer since_close;
  QTimer looking;
  QObject::connect(&looking, &QTimer::timeout, [&] {
    if (w.log.empty() || w.log.size() > 1) return;  // not (or no longer) inside the call
    looks.push_back({w.log, w.is_open(), on_screen(window, status) == as_held(status)});
    if (looks.size() == 3) {
      // The person clicks, types, presses a key and closes the window meanwhile.
      QTest::mouseClick(&widget(w.cb_other), Qt::LeftButton);
      QTest::keyClicks(&peer(w.sle_server).focus_widget(), "9");
      QTest::keyClick(&widget(w.cb_other), Qt::Key_F2);
      since_close.start();
      window.close();
    }
  });
  looking.start(15);

  QTest::mouseClick(&widget(w.cb_connect), Qt::LeftButton);
  looking.stop();
  ASSERT_TRUE(since_close.isValid()) << "the display was not served during the call";
  // The close stopped the call long before its reply time-out (800 ms).
  EXPECT_LT(since_close.elapsed(), 400);
  EXPECT_THAT(w.log, ElementsAre("cb_connect clicked", "call returned, stopped", "ue_posted", "timer"));
  EXPECT_EQ(w.sle_server.text(), "127.0.0.1");

  ASSERT_EQ(looks.size(), 3u);
  for (const Look& look : looks) {
    EXPECT_THAT(look.log, ElementsAre("cb_connect clicked"));
    EXPECT_TRUE(look.open);
  }
  // The status text written before the call is on the screen during it.
  EXPECT_TRUE(looks.back().painted);
  EXPECT_NE(before, as_held(status));
  EXPECT_EQ(qobject_cast<QLabel*>(&status)->text(), QString::fromStdString(w.st_info.text()));

  // The close the person asked for comes once the call is over.
  ASSERT_TRUE(wait_until([&] { return w.is_closed(); }));
  EXPECT_THAT(w.log, ElementsAre("cb_connect clicked", "call returned, stopped", "ue_posted", "timer",
                                 "closequery", "close"));
  EXPECT_EQ(server.failures(), "");
}

}  // namespace
}  // namespace qt_test
