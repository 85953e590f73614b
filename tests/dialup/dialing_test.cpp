// Dialing from the dialog against the stand-in pppd: to connected and
// hang-up, an error part-way, a code above 721, no such entry, a number
// with more than dialling characters, hang-up while dialing, the automatic
// hang-up, and the animation on the fake clock.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "dialup/open_phone_dialog.h"
#include "dialup/ras_service.h"
#include "dialup_fixture.h"
#include "platform/settings/settings.h"

namespace dialup_test {
namespace {

using namespace std::chrono_literals;

class Dialing : public DialupTest {
 protected:
  void SetUp() override {
    DialupTest::SetUp();
    phone_dat({"ConnectionName=isp", "Phone=555-1234", "User=dialer", "Pass=s3cret-Pw", "AlwaysDial=1"});
  }

  static std::vector<uint32_t> states(const std::vector<HandledEvent>& events) {
    std::vector<uint32_t> out;
    for (const HandledEvent& e : events) out.push_back(e.state);
    return out;
  }

  static void expect_dialing_look(const dialup::qd_phone& w) {
    EXPECT_FALSE(w.sle_phonebook.enabled());
    EXPECT_FALSE(w.cb_dial.enabled());
    EXPECT_FALSE(w.cb_exit.enabled());
    EXPECT_TRUE(w.cb_hangup.enabled());
    EXPECT_TRUE(rt::runtime().next_timer_due().has_value()) << "the animation runs";
  }
};

TEST_F(Dialing, ThroughItsStatesToConnectedThenHangUp) {
  peer("isp", pidfile_line() +
                  "expect-user dialer\n"
                  "expect-telephone 555-1234\n"
                  "expect-password s3cret-Pw\n" +
                  kToConnected + "wait\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click()) << "returns once connected";

  EXPECT_EQ(states(handled_), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 14, 8192}));
  EXPECT_EQ(handled_.front().status, "正在打开端口...");
  EXPECT_EQ(handled_[5].status, "正在验证用户名和密码...");
  for (const HandledEvent& e : handled_) EXPECT_EQ(e.error, 0);
  EXPECT_EQ(w.st_status.text(), "用户名和密码验证成功，请等待...") << "no text for the connected state";
  EXPECT_EQ(ue_event_runs_, 1);
  EXPECT_EQ(w.tag(), "1");
  EXPECT_TRUE(w.b_connect_success);
  expect_dialing_look(w);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  EXPECT_EQ(w.inv_ras->of_getstatus(), 8192);
  const pid_t pid = pppd_pid();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(process_gone(pid));

  // Closing the dialog is not possible by Exit, and F2 and F4 do nothing.
  ASSERT_TRUE(w.press_key(rt::Key::F2));
  ASSERT_TRUE(w.press_key(rt::Key::F4));
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(ue_event_runs_, 1);

  ASSERT_TRUE(w.cb_hangup.click());
  expect_idle(w);
  EXPECT_FALSE(w.b_connect_success);
  EXPECT_TRUE(pump_until([&] { return process_gone(pid); }, 2000ms)) << "pppd ended";
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  EXPECT_EQ(handled_.size(), 8u) << "no event after a hang-up";
}

TEST_F(Dialing, ClosingTheDialogLeavesTheConnectionUp) {
  peer("isp", pidfile_line() + kToConnected + "wait\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click());
  const uint32_t connection = w.inv_ras->connection();
  rt::close(w);  // the runtime closing it: no Exit while connected
  EXPECT_FALSE(w.is_open());
  EXPECT_EQ(dialup::ras_service().get_connect_status(connection).state, 8192u);
  EXPECT_FALSE(process_gone(pppd_pid()));
}

TEST_F(Dialing, ClosedWhileDialingStopsWaitingWithoutHangingUp) {
  peer("isp", pidfile_line() + "wait\n");
  auto& w = open_dialog();
  DuringDial closer([&] {
    if (w.st_status.text() != "正在连接...") return false;
    rt::close(w);  // not by Exit, which is disabled: the runtime closing it
    return true;
  });
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_TRUE(closer.done());
  EXPECT_FALSE(w.is_open());
  EXPECT_EQ(w.inv_ras, nullptr);
  ASSERT_TRUE(pump_until([&] { return pppd_pid() > 0; }));
  pump_until([] { return false; }, 100ms);
  EXPECT_FALSE(process_gone(pppd_pid())) << "the dial goes on";
}

// The dial button opens the dialog again while the closed one's dial is
// still waiting (the transfer window takes input at the dial's yields once
// the dialog is gone): a fresh dialog opens, and the closed one lives on
// until its Dial script is over.
TEST_F(Dialing, ADialogClosedWhileItsDialWaitsLivesUntilItsDialScriptIsOver) {
  peer("isp", pidfile_line() + "wait\n");
  dialup::open_phone_dialog();
  dialup::qd_phone* first = dialup::phone_dialog();
  ASSERT_NE(first, nullptr);
  const rt::ObjectId first_id = first->id();
  dialup::qd_phone* second = nullptr;
  bool first_alive = false;
  DuringDial person([&] {
    if (first->st_status.text() != "正在连接...") return false;
    rt::close(*first);
    dialup::open_phone_dialog();
    second = dialup::phone_dialog();
    first_alive = rt::runtime().object(first_id) == first;
    return true;
  });
  ASSERT_TRUE(first->cb_dial.click());
  ASSERT_TRUE(person.done());
  EXPECT_TRUE(first_alive) << "the dialog went while its Dial script ran";
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->is_open());

  // Once its script is over, the next opening lets it go.
  rt::close(*second);
  dialup::open_phone_dialog();
  EXPECT_EQ(rt::runtime().object(first_id), nullptr);
}

TEST_F(Dialing, AuthenticationErrorPartWayHangsUpAndReports) {
  peer("isp",
       "say Serial connection established.\n"
       "say Using interface ppp0\n"
       "say Connect: ppp0 <--> /dev/ttyS0\n"
       "say CHAP authentication failed\n"
       "say Connection terminated.\n"
       "exit 19\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click());
  ASSERT_FALSE(handled_.empty());
  EXPECT_EQ(handled_.back().state, 5u);
  EXPECT_EQ(handled_.back().error, 691);
  EXPECT_EQ(handled_.back().status, "准备连接") << "after the box";
  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "错误");
  EXPECT_EQ(boxes[0].text, "\n错误代码: 691。\n\n口令验证失败，请再试一次或与系统管理员联系");
  EXPECT_EQ(boxes[0].icon, rt::Icon::StopSign);
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
  expect_idle(w);
  EXPECT_EQ(w.tag(), "1");
  EXPECT_EQ(w.inv_ras->of_getstatus(), 601) << "hung up: the connection is forgotten";
}

TEST_F(Dialing, AnExitStatusWithoutAnEntryEndsInABoxAndIdle) {
  // pppd ends with a status its manual does not list: an unknown error.
  peer("isp", "say Serial connection established.\nexit 42\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click());
  ASSERT_FALSE(handled_.empty());
  EXPECT_EQ(handled_.back().error, 635);
  EXPECT_EQ(handled_.back().status, "准备连接") << "after the box";
  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 1u) << "the dial ends as a failure";
  EXPECT_EQ(boxes[0].title, "错误");
  EXPECT_EQ(boxes[0].text, "\n错误代码: 635。\n\n未知错误");
  EXPECT_EQ(boxes[0].icon, rt::Icon::StopSign);
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
  expect_idle(w);
}

TEST_F(Dialing, CodeAbove721OnlyChangesTheStatusLine) {
  // The layer reports none, but the dialog takes a dial-event message with
  // such a code for a state change alone.
  peer("isp", "say Serial connection established.\nwait\n");
  auto& w = open_dialog();
  bool posted = false;
  bool looked = false;
  DuringDial ras_reports([&] {
    if (!posted) {
      if (w.st_status.text() != "设备已经连接!") return false;
      posted = rt::post_message(rt::handle(w), w.iui_rasmsg, 4, 722);
      return false;
    }
    if (handled_.empty() || handled_.back().error != 722) return false;
    EXPECT_EQ(w.st_status.text(), "所有设备已经连接!");
    EXPECT_TRUE(rt::runtime().boxes.shown().empty());
    expect_dialing_look(w);
    looked = true;
    w.press_key(rt::Key::F3);
    return true;
  });
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_TRUE(looked);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  expect_idle(w);
}

TEST_F(Dialing, NoSuchEntryAsksToCreateIt) {
  const fs::path created = dir_ / "entry-tool-ran";
  platform::settings::set_override("Dialup", "NewEntryCommand", "/usr/bin/touch \"" + created.string() + "\"");
  peer("isp", "exit 0\n");
  fs::create_directories(dir_ / "outside");
  test_support::write_file(dir_ / "outside" / "isp", "exit 0\n");
  const struct {
    std::string entry;
    rt::Answer answer;
    bool creates;
  } cases[] = {
      {"nosuch", rt::Answer::Yes, true},
      {"nosuch", rt::Answer::No, false},
      {"../outside/isp", rt::Answer::No, false},  // a file outside the peers folder is no entry
      {".isp", rt::Answer::No, false},
  };
  for (const auto& c : cases) {
    fs::remove(created);
    rt::runtime().boxes.clear();
    phone_dat({"ConnectionName=" + c.entry, "Phone=5551234"});
    auto& w = open_dialog();
    rt::runtime().boxes.answer(c.answer);
    ASSERT_TRUE(w.cb_dial.click());
    const auto& boxes = rt::runtime().boxes.shown();
    ASSERT_EQ(boxes.size(), 1u) << c.entry;
    EXPECT_EQ(boxes[0].title, "错误");
    EXPECT_EQ(boxes[0].text, w.inv_ras->of_errortext(623));
    EXPECT_NE(boxes[0].text.find("【" + c.entry + "】的拨号连接"), std::string::npos);
    EXPECT_EQ(boxes[0].icon, rt::Icon::Question);
    EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
    EXPECT_EQ(boxes[0].default_button, 1);
    EXPECT_EQ(w.tag(), "1") << "hung up before the question";
    EXPECT_TRUE(handled_.empty());
    expect_idle(w);
    if (c.creates) {
      EXPECT_TRUE(pump_until([&] { return fs::exists(created); }, 2000ms)) << "the new-entry command ran";
    } else {
      pump_until([] { return false; }, 100ms);
      EXPECT_FALSE(fs::exists(created)) << c.entry;
    }
    rt::close(w);
  }
}

TEST_F(Dialing, NumberWithMoreThanDiallingCharactersIsRefused) {
  peer("isp", pidfile_line() + "exit 0\n");
  auto& w = open_dialog();
  w.sle_phonebook.type("5551234\nOK ATH");
  ASSERT_TRUE(w.cb_dial.click());
  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "拨号连接");
  EXPECT_EQ(boxes[0].text, "\n错误代码: 621。\n\n计算机配置错误：电话号码无效");
  EXPECT_EQ(boxes[0].icon, rt::Icon::StopSign);
  expect_idle(w);
  EXPECT_FALSE(fs::exists(dir_ / "pppd.pid")) << "pppd never ran";
}

TEST_F(Dialing, HangUpWhileDialing) {
  peer("isp", pidfile_line() + "say Serial connection established.\nsay Using interface ppp0\n"
                               "say Connect: ppp0 <--> /dev/ttyS0\nwait\n");
  auto& w = open_dialog();
  bool pressed_others = false;
  DuringDial person([&] {
    if (w.st_status.text() != "正在验证用户名和密码...") return false;
    // Dial and Exit are disabled while dialing: F2 and F4 do nothing.
    pressed_others = w.press_key(rt::Key::F2) && w.press_key(rt::Key::F4);
    expect_dialing_look(w);
    w.press_key(rt::Key::F3);
    return true;
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(person.done());
  EXPECT_TRUE(pressed_others);
  EXPECT_TRUE(w.is_open());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  expect_idle(w);
  const pid_t pid = pppd_pid();
  EXPECT_TRUE(pump_until([&] { return process_gone(pid); }, 2000ms));
}

TEST_F(Dialing, AutomaticHangUpWhenConnected) {
  peer("isp", pidfile_line() + kToConnected + "wait\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click());
  ASSERT_EQ(ue_event_runs_, 1);

  w.trigger("ue_autoclose");
  EXPECT_FALSE(w.cb_hangup.enabled());
  EXPECT_EQ(w.st_status.text(), "正在自动挂断，请稍候...");
  rt::runtime().process_queue();  // the posted click of the disabled button
  expect_idle(w);
  EXPECT_FALSE(w.cb_hangup.enabled()) << "until the next Dial";
  const pid_t pid = pppd_pid();
  EXPECT_TRUE(pump_until([&] { return process_gone(pid); }, 2000ms));

  // AutoClose other than "1": nothing.
  peer("isp", kToConnected + "wait\n");
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_TRUE(w.cb_hangup.enabled()) << "Dial enables it again";
  phone_dat({"ConnectionName=isp", "AutoClose=0"});
  w.trigger("ue_autoclose");
  rt::runtime().process_queue();
  expect_dialing_look(w);
  w.cb_hangup.click();
}

TEST_F(Dialing, AnimationRunsBackAndForthOnTheTimer) {
  peer("isp", "wait\n");
  rt::runtime().clock.use_manual();
  auto& w = open_dialog();
  std::vector<int16_t> seen;
  std::vector<std::vector<std::string>> looks;

  // Each pass of the wait moves the clock on by the timer's interval.
  std::size_t want = 12;
  DuringDial person([&] {
    seen.push_back(w.ii_index);
    looks.push_back(visible_pictures(w));
    if (seen.size() == want) {
      w.press_key(rt::Key::F3);
      return true;
    }
    rt::runtime().clock.advance(600ms);
    return false;
  });
  ASSERT_TRUE(w.cb_dial.click());
  ASSERT_TRUE(person.done());
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3, 2}));
  EXPECT_EQ(looks[0], std::vector<std::string>{"p_2_1"});
  EXPECT_EQ(looks[1], std::vector<std::string>{"p_2_2"});
  EXPECT_EQ(looks[2], std::vector<std::string>{"p_2_3"});
  EXPECT_EQ(looks[3], (std::vector<std::string>{"p_2_1", "p_2_4"})) << "the fourth over the first";
  expect_idle(w);
  EXPECT_FALSE(w.ib_forward) << "it ended counting down";

  // A second dial starts again from the first picture, counting up.
  seen.clear();
  looks.clear();
  want = 5;
  DuringDial again([&] {
    seen.push_back(w.ii_index);
    if (seen.size() == want) {
      w.press_key(rt::Key::F3);
      return true;
    }
    rt::runtime().clock.advance(600ms);
    return false;
  });
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 3, 4, 3}));
}

TEST_F(Dialing, TheWaitSleepsBetweenStatusQueries) {
  peer("isp", "sleep 400\n" + kToConnected + "wait\n");
  auto& w = open_dialog();
  int passes = 0;
  DuringDial count([&] {
    ++passes;
    return false;
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(w.cb_dial.click());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
  EXPECT_EQ(ue_event_runs_, 1);
  EXPECT_LT(passes, 100) << "a busy wait would pass thousands of times";
  w.cb_hangup.click();
}

TEST_F(Dialing, HangUpThenDialAgainNeverRunsTwoPppd) {
  // A pppd slow to end after its hang-up; the stand-in fails (and makes the
  // .overlap file) if another one holds the device.
  const fs::path device = dir_.path() / "device";
  peer("isp", "exclusive " + device.string() + "\n" + pidfile_line() + "term-delay 800\n" + kToConnected + "wait\n");
  auto& w = open_dialog();
  ASSERT_TRUE(w.cb_dial.click());
  ASSERT_EQ(ue_event_runs_, 1);
  const pid_t first = pppd_pid();
  ASSERT_GT(first, 0);
  fs::remove(dir_.path() / "pppd.pid");

  ASSERT_TRUE(w.press_key(rt::Key::F3));
  rt::runtime().process_queue();  // the posted reset
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(w.press_key(rt::Key::F2)) << "dial again at once; returns once connected";
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s + 1s) << "at most the grace, then the dial";
  EXPECT_TRUE(process_gone(first)) << "the hung-up pppd had ended";
  EXPECT_FALSE(fs::exists(dir_.path() / "device.overlap")) << "two pppd ran at once";
  EXPECT_EQ(ue_event_runs_, 2) << "the second dial connected";
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  w.cb_hangup.click();
}

// The program's end, in a child process that ends by exit(0) as the host
// does: a pppd that was hung up does not outlive it, even one deaf to
// SIGTERM, and the end waits at most its grace (3 s); a dial left dialling
// or connected by closing the dialog goes on, and the end does not wait.
TEST_F(Dialing, TheProgramsEndFinishesHangUpsOnly) {
  struct Case {
    const char* name;
    std::string script;
    std::function<bool(dialup::qd_phone&)> person;  // after the dialog has opened
    bool pppd_outlives;
    std::chrono::milliseconds at_most;
  };
  const Case cases[] = {
      {"hang-up, then exit at once", "ignore-term\n" + kToConnected + "wait\n",
       [](dialup::qd_phone& w) { return w.cb_dial.click() && w.press_key(rt::Key::F3); }, false, 4500ms},
      {"closed while connected", kToConnected + "wait\n",
       [](dialup::qd_phone& w) {
         if (!w.cb_dial.click()) return false;
         rt::close(w);
         return true;
       },
       true, 1500ms},
      {"closed while dialling", "wait\n",
       [](dialup::qd_phone& w) {
         DuringDial closer([&] {
           if (w.st_status.text() != "正在连接...") return false;
           rt::close(w);
           return true;
         });
         return w.cb_dial.click() && closer.done();
       },
       true, 1500ms},
  };
  for (const Case& c : cases) {
    fs::remove(dir_.path() / "pppd.pid");
    peer("isp", pidfile_line() + c.script);
    std::chrono::milliseconds took{};
    const int status = run_as_program(
        [&] {
          auto& w = open_dialog();
          return c.person(w) && pump_until([&] { return pppd_pid() > 0; });
        },
        10s, took);
    const pid_t pid = pppd_pid();
    const bool gone = pid > 0 && process_gone(pid);
    if (pid > 0 && !gone) ::kill(pid, SIGKILL);  // nothing of ours runs on after the test
    EXPECT_EQ(status, 0) << c.name;
    ASSERT_GT(pid, 0) << c.name;
    EXPECT_EQ(!gone, c.pppd_outlives) << c.name;
    EXPECT_LT(took, c.at_most) << c.name;
  }
}

TEST_F(Dialing, ClosedBeforePppdReadsItsOptionsLeavesNoPasswordOnDisk) {
  const fs::path tmp = dir_.path() / "tmp";
  fs::create_directories(tmp);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> previous = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string password = "Secret4711";
  phone_dat({"ConnectionName=isp", "Phone=555-1234", "User=dialer", "Pass=" + password, "AlwaysDial=1"});
  // The stand-in takes its time over its options, and then leaves a pid file.
  peer("isp", "options-delay 500\nexpect-password " + password + "\n" + pidfile_line() + "exit 0\n");
  std::chrono::milliseconds took{};
  const int status = run_as_program(
      [&] {
        auto& w = open_dialog();
        DuringDial closer([&] {
          if (w.st_status.text() != "正在打开端口...") return false;
          rt::close(w);
          return true;
        });
        return w.cb_dial.click() && closer.done();
      },
      10s, took);
  EXPECT_EQ(status, 0);
  EXPECT_LT(took, 1500ms) << "gone before pppd read its options";
  // The stand-in reads its options after the program has gone.
  pump_until([&] { return pppd_pid() > 0; }, 3000ms);
  if (previous) {
    ::setenv("TMPDIR", previous->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }

  EXPECT_TRUE(fs::is_empty(tmp)) << "a file was left in TMPDIR";
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    // Phone.Dat is where the person keeps it; the stand-in's script names it.
    if (!entry.is_regular_file() || entry.path() == dir_.path() / "Phone.Dat" || entry.path() == peers_ / "isp") {
      continue;
    }
    EXPECT_EQ(test_support::read_file(entry.path()).find(password), std::string::npos)
        << entry.path() << " holds the password";
  }
  EXPECT_GT(pppd_pid(), 0) << "pppd got the password, through a pipe";
}

// The service on its own, with a plain window as its dialog.
class Service : public DialupTest {
 protected:
  void SetUp() override {
    DialupTest::SetUp();
    rt::open(dialog);
    ras.of_getmessagenr(dialog);
  }
  rt::Window dialog{{.name = "qd_phone", .title = "isp"}};
  dialup::n_ras_pro ras;
};

TEST_F(Service, MissingEntryFailsAtOnceWithoutWaiting) {
  dialog.set_title("nosuch");
  dialog.set_tag("1");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ras.of_dial("5551234", "u", "p", rt::handle(dialog)), 623);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_EQ(dialog.tag(), "0");
  EXPECT_EQ(ras.connection(), 0u);
}

TEST_F(Service, AnErrorInTheStatusEndsTheWaitAndStays) {
  peer("isp", "say Connect: ppp0 <--> /dev/ttyS0\nexit 19\n");
  EXPECT_EQ(ras.of_dial("5551234", "u", "p", rt::handle(dialog)), 0);
  EXPECT_NE(ras.connection(), 0u);
  EXPECT_EQ(dialog.tag(), "0") << "nobody set the stop flag: the status ended the wait";
  EXPECT_EQ(ras.of_getstatus(), 691);

  // A second dial after a hang-up starts afresh.
  ras.of_hangup();
  EXPECT_EQ(dialog.tag(), "1");
  EXPECT_EQ(ras.of_getstatus(), 601);
  peer("isp", kToConnected + "wait\n");
  const uint32_t first = ras.connection();
  EXPECT_EQ(ras.of_dial("5551234", "u", "p", rt::handle(dialog)), 0);
  EXPECT_NE(ras.connection(), first);
  EXPECT_EQ(dialog.tag(), "0");
  EXPECT_EQ(ras.of_getstatus(), 8192);
  ras.of_hangup();
}

}  // namespace
}  // namespace dialup_test
