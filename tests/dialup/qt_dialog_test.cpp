// The dial-up dialog drawn by the Qt display, offscreen: keys sent as Qt
// key events to the widget that has the focus, the animation on the
// 0.6-second timer shown by the picture widgets, and screenshots of the
// idle and the dialing look (saved under the build folder).
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "dialup/open_phone_dialog.h"
#include "dialup_fixture.h"
#include "platform/qt/application.h"
#include "platform/qt/control_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/window_peer.h"
#include "support/screenshot.h"

namespace dialup_test {
namespace {

using namespace std::chrono_literals;

platform::qt::Application& application() {
  static int argc = 1;
  static char name[] = "test_dialup_qt";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static auto* app = new platform::qt::Application(argc, argv);  // lives for the process
  return *app;
}

// Steps run one after the other from the Qt event loop, each once it is
// ready. The next step is scheduled before a step acts, because an action
// may not return for a while (Dial waits inside it, running the loop).
class Steps {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void add(std::function<bool()> ready, std::function<void()> act) { steps_.push_back({ready, act}); }
  void add(std::function<void()> act) { add([] { return true; }, std::move(act)); }
  // The steps' own context: a tick still due when the test is over is dropped with it.
  void start() { QTimer::singleShot(20, &context_, [this] { tick(); }); }
  bool finished() const { return next_ == steps_.size(); }
  std::size_t reached() const { return next_; }

 private:
  void tick() {
    if (finished()) return;
    Step& step = steps_[next_];
    if (!step.ready()) {
      start();
      return;
    }
    ++next_;
    start();
    step.act();
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QObject context_;
};

class QtDialog : public DialupTest {
 protected:
  void SetUp() override {
    application();
    DialupTest::SetUp();
    application().attach();
  }

  platform::qt::Display& display() { return application().display(); }
  QWidget* widget_of(const rt::Control& control) {
    platform::qt::ControlPeer* p = display().control_peer(control);
    return p != nullptr ? &p->widget() : nullptr;
  }
  std::vector<std::string> shown_pictures(const dialup::qd_phone& w) {
    std::vector<std::string> shown;
    for (const rt::Picture* p : {&w.p_1, &w.p_2_1, &w.p_2_2, &w.p_2_3, &w.p_2_4}) {
      if (QWidget* widget = widget_of(*p); widget != nullptr && widget->isVisible()) shown.push_back(p->name());
    }
    return shown;
  }
  // Sets `w` to the dialog that dialup::open_phone_dialog() opened; true
  // once it is on the screen and has the keyboard.
  bool shown_with_the_keys(dialup::qd_phone*& w) {
    w = dialup::phone_dialog();
    QWidget* window = w != nullptr ? display().window_peer(*w) : nullptr;
    if (window == nullptr || !window->isVisible()) return false;
    if (!window->isActiveWindow()) window->activateWindow();
    return window->isActiveWindow();
  }
  // A key press and release where the person's keys go: the focus widget.
  void press(dialup::qd_phone& w, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = display().window_peer(w);
    ASSERT_NE(target, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    if (QWidget* now = QApplication::focusWidget()) target = now;
    QApplication::sendEvent(target, &up);
  }
  void screenshot(dialup::qd_phone& w, const std::string& name) {
    platform::qt::WindowPeer* p = display().window_peer(w);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(test_support::save_screenshot_file(p->grab(), QString::fromStdString(SCREENSHOT_DIR "/" + name)));
  }
};

TEST_F(QtDialog, IdleAndDialingOffscreenWithTheHotKeys) {
  phone_dat({"ConnectionName=isp", "Phone=5551234", "User=dialer", "Pass=pw", "AlwaysDial=1"});
  peer("isp", "wait\n");
  rt::runtime().clock.use_manual();

  dialup::qd_phone* w = nullptr;
  std::vector<int16_t> indexes;
  std::vector<std::vector<std::string>> looks;
  bool hung_up_idle = false;
  Steps steps;
  steps.add([&] { return shown_with_the_keys(w); },
            [&] {
              EXPECT_EQ(shown_pictures(*w), std::vector<std::string>{"p_1"});
              EXPECT_FALSE(widget_of(w->st_6)->isVisible());
              EXPECT_FALSE(widget_of(w->sle_user)->isEnabled());
              screenshot(*w, "qd_phone-idle.png");
              press(*w, Qt::Key_Return);  // in the telephone number field
            });
  steps.add([&] { return w->cb_dial.has_focus(); }, [&] { press(*w, Qt::Key_F2); });
  steps.add([&] { return !w->cb_dial.enabled() && w->st_status.text() == "正在连接..."; },
            [&] {
              EXPECT_FALSE(widget_of(w->cb_dial)->isEnabled());
              EXPECT_FALSE(widget_of(w->cb_exit)->isEnabled());
              screenshot(*w, "qd_phone-dialing.png");
              press(*w, Qt::Key_F4);  // Exit is disabled: nothing
              indexes.push_back(w->ii_index);
              looks.push_back(shown_pictures(*w));
              rt::runtime().clock.advance(599ms);
            });
  // Each step comes a loop pass or more after the one before, so the
  // dial's wait has run the due timer in between.
  steps.add([&] {
    EXPECT_EQ(w->ii_index, 1) << "not quite 0.6 seconds: no tick yet";
    rt::runtime().clock.advance(1ms);
  });
  for (int tick = 0; tick < 12; ++tick) {
    steps.add([&] {
      indexes.push_back(w->ii_index);
      looks.push_back(shown_pictures(*w));
      if (w->ii_index == 4 && indexes.size() == 4) screenshot(*w, "qd_phone-dialing-4.png");
      rt::runtime().clock.advance(600ms);
    });
  }
  steps.add([&] { press(*w, Qt::Key_F3); });
  steps.add([&] { return w->cb_dial.enabled(); },
            [&] {
              hung_up_idle = w->st_status.text() == "准备连接" && shown_pictures(*w) == std::vector<std::string>{"p_1"};
              press(*w, Qt::Key_Return);
            });
  steps.add([&] { return w->cb_dial.has_focus(); }, [&] { press(*w, Qt::Key_F4); });
  steps.start();
  // Whatever happens, the dialog does not stay open.
  QTimer::singleShot(20000, [&] {
    if (w != nullptr && w->is_open()) rt::close(*w);
  });

  dialup::open_phone_dialog();  // a response window: returns once closed

  EXPECT_TRUE(steps.finished()) << "stopped before step " << steps.reached();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->is_open()) << "F4 closed it";
  EXPECT_EQ(indexes, (std::vector<int16_t>{1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3, 2, 1}));
  ASSERT_GE(looks.size(), 5u);
  EXPECT_EQ(looks[0], std::vector<std::string>{"p_2_1"});
  EXPECT_EQ(looks[1], std::vector<std::string>{"p_2_2"});
  EXPECT_EQ(looks[2], std::vector<std::string>{"p_2_3"});
  EXPECT_EQ(looks[3], (std::vector<std::string>{"p_2_1", "p_2_4"})) << "the fourth over the first";
  EXPECT_TRUE(hung_up_idle);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  EXPECT_TRUE(fs::exists(fs::path(SCREENSHOT_DIR) / "qd_phone-idle.png"));
}

// Where the dialog puts the caret on opening and after every reset, in the
// telephone number, the hot keys work as well: the edit passes them on.
TEST_F(QtDialog, TheHotKeysWorkWithTheCaretInTheTelephoneNumber) {
  phone_dat({"ConnectionName=isp", "Phone=5551234", "User=dialer", "Pass=pw", "AlwaysDial=1"});
  peer("isp", "wait\n");

  dialup::qd_phone* w = nullptr;
  auto caret_in_number = [&] {
    platform::qt::ControlPeer* number = display().control_peer(w->sle_phonebook);
    return number != nullptr && QApplication::focusWidget() == &number->focus_widget();
  };
  std::vector<std::string> seen;
  Steps steps;
  steps.add([&] { return shown_with_the_keys(w) && caret_in_number(); },
            [&] {
              w->st_status.set_text("x");
              press(*w, Qt::Key_F3);  // Hang-up in the idle state: the reset runs again
            });
  steps.add([&] { return w->st_status.text() == "准备连接"; },
            [&] {
              seen.push_back("F3 reset");
              ASSERT_TRUE(caret_in_number());
              press(*w, Qt::Key_F2);
            });
  steps.add([&] { return !w->cb_dial.enabled() && w->st_status.text() == "正在连接..."; },
            [&] {
              seen.push_back("F2 dialing");
              press(*w, Qt::Key_F3);
            });
  steps.add([&] { return w->cb_dial.enabled() && caret_in_number(); },
            [&] {
              seen.push_back("F3 idle");
              press(*w, Qt::Key_F4);
            });
  steps.start();
  QTimer::singleShot(20000, [&] {
    if (w != nullptr && w->is_open()) rt::close(*w);
  });

  dialup::open_phone_dialog();  // a response window: returns once closed

  EXPECT_TRUE(steps.finished()) << "stopped before step " << steps.reached();
  EXPECT_EQ(seen, (std::vector<std::string>{"F3 reset", "F2 dialing", "F3 idle"}));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->is_open()) << "F4 closed it";
}

// Hang-up, then Dial at once, with a pppd deaf to SIGTERM: the new dial
// first waits for the hung-up one to end (its grace, 3 s), the dialog drawn
// meanwhile. A close from the title bar then ends that wait within a
// second, shows no box, and no new pppd is started for the closed dialog
// (closing never hangs up, so one would run on with nothing to end it).
TEST_F(QtDialog, ClosedWhileItsDialWaitsForTheHungUpPppdStartsNoOther) {
  phone_dat({"ConnectionName=isp", "Phone=5551234", "User=dialer", "Pass=pw", "AlwaysDial=1"});
  peer("isp", pidfile_line() + "ignore-term\n" + kToConnected + "wait\n");
  const fs::path pidfile = dir_.path() / "pppd.pid";

  dialup::qd_phone* w = nullptr;
  pid_t first = -1;
  QElapsedTimer since_close;
  Steps steps;
  steps.add([&] { return shown_with_the_keys(w) && w->cb_dial.enabled(); },
            [&] { press(*w, Qt::Key_F2); });
  steps.add([&] { return pppd_pid() > 0; },
            [&] {
              first = pppd_pid();
              fs::remove(pidfile);
              press(*w, Qt::Key_F3);  // SIGTERM, which this pppd ignores
            });
  steps.add([&] { return w->cb_dial.enabled(); }, [&] { press(*w, Qt::Key_F2); });
  steps.add([&] { return display().serving_wait(); },
            [&] {
              since_close.start();
              display().window_peer(*w)->close();  // the person closes it from the title bar
            });
  steps.start();
  QTimer::singleShot(20000, [&] {
    if (w != nullptr && w->is_open()) rt::close(*w);
  });

  dialup::open_phone_dialog();  // a response window: returns once closed
  const qint64 closed_after = since_close.isValid() ? since_close.elapsed() : -1;

  EXPECT_TRUE(steps.finished()) << "stopped before step " << steps.reached();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->is_open());
  ASSERT_GE(closed_after, 0) << "the new dial never waited";
  EXPECT_LT(closed_after, 1000) << "the close waited for the hung-up pppd's grace";
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  // The hung-up pppd is killed once its grace is over, and that is all.
  const auto deadline = std::chrono::steady_clock::now() + 6s;
  while (first > 0 && !process_gone(first) && std::chrono::steady_clock::now() < deadline) {
    rt::runtime().process_queue();
    rt::wait_for_work(20ms);
  }
  EXPECT_TRUE(first > 0 && process_gone(first)) << "the hung-up pppd runs on";
  const pid_t second = pppd_pid();
  EXPECT_EQ(second, -1) << "a new pppd was started after the close";
  if (second > 0) ::kill(second, SIGKILL);  // nothing of ours runs on after the test
}

}  // namespace
}  // namespace dialup_test
