// Events by name, the queue (posted events, window messages, timers),
// Yield, and a window's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using namespace std::chrono_literals;

namespace {

// The log belongs to the fixture, so it outlives the windows local to each test, whose scripts
// hold references to it.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::runtime().reset(); }
  void TearDown() override { rt::runtime().reset(); }
  std::vector<std::string> log;
};

// A window with one edit field whose getfocus posts ue_clicked, which
// selects the whole text: the transfer windows' select-all.
struct EditWindow : rt::Window {
  std::vector<std::string>& log;
  // These initialisers call add on the base window. That works because the base class is
  // constructed before any member, whatever the order in the constructor's list.
  rt::SingleLineEdit& sle_server = add<rt::SingleLineEdit>(
      {.name = "sle_server", .text = "127.0.0.1", .x = 462, .y = 164, .width = 658, .height = 80, .tab_order = 10});
  rt::CommandButton& cb_lj = add<rt::CommandButton>({.name = "cb_lj", .text = "连接", .tab_order = 80});

  explicit EditWindow(std::vector<std::string>& l) : Window({.name = "w_test", .width = 2976, .height = 1896}), log(l) {
    sle_server.on("getfocus", [this] {
      // The post only queues the event, so the line logged next still sees the selection as it was
      // before the select-all.
      sle_server.post("ue_clicked");
      log.push_back("getfocus, selected '" + sle_server.selected_text() + "'");
    });
    sle_server.on("ue_clicked", [this] {
      // size() counts bytes, which can exceed the number of characters. select_text stops at the
      // end of the text, so the larger length still selects everything.
      sle_server.select_text(1, static_cast<int32_t>(sle_server.text().size()));
      log.push_back("ue_clicked");
    });
  }
};

// Without a returned value an event gives 0, the same as a name that was not declared, so only
// declares() tells the two apart. The key script doubles the key code: F2 is 113, hence 226.
TEST_F(EventsTest, TriggerRunsNowAndGivesTheResultAnUndeclaredNameIsIgnored) {
  rt::Object pane("dw_remote");
  pane.on("ue_item1", [&] { log.push_back("ue_item1"); });
  pane.on("key", [](const rt::EventArgs& a) { return a.key * 2; });

  EXPECT_EQ(pane.trigger("UE_Item1"), 0);  // names without regard to case
  EXPECT_EQ(pane.trigger("key", rt::EventArgs::keypress(rt::Key::F2, 0)), 226);
  EXPECT_EQ(pane.trigger("ue_item4"), 0);
  pane.post("ue_item4");
  rt::runtime().process_queue();
  EXPECT_FALSE(pane.declares("ue_item4"));
  EXPECT_EQ(log, (std::vector<std::string>{"ue_item1"}));
}

TEST_F(EventsTest, APostedEventRunsAfterTheCurrentEventHasFinished) {
  EditWindow w(log);
  rt::open(w);
  // click() stands for a person's action and works off the queue before it returns, so ue_clicked
  // is already in the log without a call to process_queue.
  ASSERT_TRUE(w.sle_server.click());
  EXPECT_EQ(log, (std::vector<std::string>{"getfocus, selected ''", "ue_clicked"}));
  EXPECT_EQ(w.sle_server.selected_text(), "127.0.0.1");

  // Focus moved by a script inside an event: the posted select-all waits
  // for the queue.
  w.cb_lj.on("clicked", [&] { w.sle_server.set_focus(); });
  // Emptying the text makes the posted ue_clicked ask for length 0. Moving the focus to the button
  // makes the later set_focus a real change that fires getfocus again. The log is cleared last, to
  // drop anything these steps wrote.
  w.sle_server.set_text("");
  w.cb_lj.set_focus();
  log.clear();
  // Unlike click(), trigger leaves the queue alone, so the log holds only the getfocus entry until
  // process_queue runs.
  w.cb_lj.trigger("clicked");
  EXPECT_EQ(log, (std::vector<std::string>{"getfocus, selected ''"}));
  rt::runtime().process_queue();
  EXPECT_EQ(w.sle_server.selected_length(), 0);  // an empty field gets no selection
  EXPECT_EQ(log, (std::vector<std::string>{"getfocus, selected ''", "ue_clicked"}));
}

TEST_F(EventsTest, YieldRunsWhatWasWaitingAndTheTimersThatAreDue) {
  // With the manual clock, time moves only through advance, so the test can stop exactly one
  // millisecond before the 600 ms interval ends.
  rt::runtime().clock.use_manual();
  rt::Window w({.name = "qd_phone"});
  int ticks = 0;
  w.on("timer", [&] { ++ticks; });
  w.on("ue_reset", [&] {
    log.push_back("ue_reset");
    w.post("ue_again");  // posted during the yield: waits for the next one
  });
  w.on("ue_again", [&] { log.push_back("ue_again"); });
  rt::open(w);
  ASSERT_EQ(rt::timer(0.6, w), 1);

  w.post("ue_reset");
  rt::runtime().clock.advance(599ms);
  // This pass runs ue_reset but not ue_again, which was posted meanwhile. Holding new posts back
  // for the next yield keeps an event that reposts itself from trapping the yield forever.
  EXPECT_TRUE(rt::yield());
  EXPECT_EQ(log, (std::vector<std::string>{"ue_reset"}));
  EXPECT_EQ(ticks, 0);

  // Exactly 600 ms have now passed, so the timer is due in the same pass that runs ue_again.
  rt::runtime().clock.advance(1ms);
  EXPECT_TRUE(rt::yield());
  EXPECT_EQ(log, (std::vector<std::string>{"ue_reset", "ue_again"}));
  EXPECT_EQ(ticks, 1);
  // Nothing is waiting or due, and yield reports that with false.
  EXPECT_FALSE(rt::yield());

  // Late by several intervals: one tick, and the next a full interval on.
  rt::runtime().clock.advance(2000ms);
  // The second yield proves that missed intervals are not made up: 2000 ms covers three of them,
  // yet ticks rises only from 1 to 2.
  rt::yield();
  rt::yield();
  EXPECT_EQ(ticks, 2);
  rt::runtime().clock.advance(600ms);
  rt::yield();
  EXPECT_EQ(ticks, 3);

  // An interval of 0 stops the timer, so even 5000 ms brings no further tick. A negative interval
  // is refused with -1.
  rt::timer(0, w);
  rt::runtime().clock.advance(5000ms);
  rt::yield();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(rt::timer(-1, w), -1);
}

TEST_F(EventsTest, RegisteredMessagesReachTheWindowsOtherEventByHandle) {
  // A name maps to one number regardless of case, and different names get different numbers. The
  // empty name gives 0, which is not a valid message number.
  const uint32_t number = rt::register_window_message("RasDialEvent");
  EXPECT_GE(number, 0xC000u);
  EXPECT_EQ(rt::register_window_message("rasdialevent"), number);
  EXPECT_NE(rt::register_window_message("AnotherMessage"), number);
  EXPECT_EQ(rt::register_window_message(""), 0u);

  rt::Window dialog({.name = "qd_phone", .type = rt::WindowType::Response});
  dialog.on("other", [&](const rt::EventArgs& a) {
    const rt::Message& m = rt::message();
    // The values are available both as event arguments and through the shared message object, and
    // both must agree.
    log.push_back(std::to_string(a.message == number) + " " + std::to_string(a.wparam) + " " +
                  std::to_string(a.lparam) + " / " + std::to_string(m.word_parm) + " " + std::to_string(m.long_parm));
  });
  // A window has the handle 0 until it is opened, and post_message refuses that handle.
  EXPECT_EQ(rt::handle(dialog), 0u);
  rt::open(dialog);
  const uint32_t h = rt::handle(dialog);
  ASSERT_NE(h, 0u);
  EXPECT_LT(h, 0x8000u);  // survives narrowing to a 16-bit integer
  EXPECT_EQ(rt::runtime().window_by_handle(h), &dialog);

  EXPECT_TRUE(rt::post_message(h, number, 8192, -32768));
  EXPECT_TRUE(log.empty());
  rt::yield();
  EXPECT_EQ(log, (std::vector<std::string>{"1 8192 -32768 / 8192 -32768"}));

  EXPECT_FALSE(rt::post_message(0, number, 1, 0));
  rt::post_message(h, number, 2, 0);
  rt::close(dialog);
  rt::yield();  // the window is gone: dropped
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventsTest, AWaitThatYieldsRunsTheWindowsEventsNestedInsideIt) {
  // The dial-up wait: a loop that yields until the stop flag (the tag) is "1".
  rt::runtime().clock.use_manual();
  rt::Window dialog({.name = "qd_phone"});
  rt::CommandButton& cb_dial = dialog.add<rt::CommandButton>({.name = "cb_dial", .text = "拨号(F2)"});
  int ticks = 0;
  dialog.on("timer", [&] {
    // Comparing with exactly 3 posts the message once, however many ticks follow.
    if (++ticks == 3) rt::post_message(dialog.handle(), 0xC000, 8192, 0);
  });
  dialog.on("other", [&](const rt::EventArgs& a) {
    if (a.wparam == 8192) dialog.set_tag("1");
  });
  cb_dial.on("clicked", [&] {
    dialog.set_tag("0");
    rt::timer(0.6, dialog);
    int passes = 0;
    // The tag is tested first, so the final check does not raise passes. Each pass advances 300
    // ms, which puts the ticks of the 600 ms timer in passes 2, 4 and 6. The third tick posts the
    // message during pass 6, pass 7 delivers it and sets the tag, and the count ends at 7. The
    // limit of 100 keeps a failure from hanging the test.
    while (dialog.tag() != "1" && passes++ < 100) {
      rt::runtime().clock.advance(300ms);
      rt::yield();
    }
    log.push_back("wait over after " + std::to_string(passes) + " passes");
  });
  rt::open(dialog);
  // The click returns only after the whole wait is over, because the loop runs inside the clicked
  // script.
  cb_dial.click();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"wait over after 7 passes"}));
}

TEST_F(EventsTest, OpenWithAParameterThenCloseInTheRuntimesOrder) {
  struct Upload : rt::Window {
    std::vector<std::string>& log;
    rt::StaticText& st_bar = add<rt::StaticText>({.name = "st_bar"});
    std::string is_parm;
    explicit Upload(std::vector<std::string>& l) : Window({.name = "w_sc", .title = "上传文件"}), log(l) {
      st_bar.on("constructor", [this] { log.push_back("st_bar constructor"); });
      on("open", [this] { open(); });
      on("resize", [this] { log.push_back("resize"); });
      on("closequery", [this] { log.push_back("closequery"); });
      on("close", [this] { close(); });
      on("destroy", [this] { log.push_back("destroy"); });
      st_bar.on("destroy", [this] { log.push_back("st_bar destroy"); });
    }
    // Scripts named after their events.
    void open() {
      // The opening parameter arrives in the shared message object, so the script copies it into
      // the window's own member while the open event runs.
      is_parm = rt::message().string_parm;
      log.push_back("open");
    }
    void close() { log.push_back("close"); }
  };
  // The first argument becomes the message's string parameter, and the rest go to the window's
  // constructor. The reference is still used after the close below, so the runtime must keep the
  // closed window's object alive.
  Upload& w = rt::runtime().open_window<Upload>(" 张三,科室 ", log);
  EXPECT_EQ(w.is_parm, " 张三,科室 ");
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(rt::runtime().find_window("W_SC"), &w);
  EXPECT_EQ(rt::close(w), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"st_bar constructor", "open", "resize", "closequery", "close", "destroy",
                                           "st_bar destroy"}));
  EXPECT_EQ(rt::runtime().find_window("w_sc"), nullptr);
  EXPECT_EQ(rt::close(w), -1);
  EXPECT_FALSE(rt::open(w));  // a closed window stays closed

  // closequery giving 1 keeps the window open.
  rt::Window keeper({.name = "w_keep"});
  // The refused close reports -1, the same result as closing a window that is already closed, so
  // is_open() is needed to tell them apart.
  keeper.on("closequery", [] { return 1; });
  rt::open(keeper);
  EXPECT_EQ(rt::close(keeper), -1);
  EXPECT_TRUE(keeper.is_open());
}

TEST_F(EventsTest, EventsPostedToObjectsThatAreGoneDoNothing) {
  auto pane = std::make_unique<rt::Object>("dw_local");
  pane->on("ue_item1", [&] { log.push_back("ran"); });
  pane->post("ue_item1");
  // The object is destroyed while its event is still queued, so the queue must notice this and not
  // touch the freed memory. The window below covers the other case: the object still exists but
  // has been closed.
  pane.reset();
  rt::runtime().process_queue();

  rt::Window w({.name = "w_closed"});
  w.on("ue_later", [&] { log.push_back("ran"); });
  rt::open(w);
  w.post("ue_later");
  rt::close(w);
  rt::runtime().process_queue();
  EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, AResponseWindowIsModalWhileItIsOpen) {
  rt::Window main_window({.name = "w_updown"});
  rt::CommandButton& cb_bh = main_window.add<rt::CommandButton>({.name = "cb_bh", .text = "拨号"});
  int clicks = 0;
  cb_bh.on("clicked", [&] { ++clicks; });
  rt::open(main_window);
  // The empty text is the opening parameter; the design after it is handed to the window's
  // constructor.
  rt::Window& dialog = rt::runtime().open_window<rt::Window>(
      "", rt::WindowDesign{.name = "qd_phone", .type = rt::WindowType::Response});
  EXPECT_EQ(rt::runtime().modal_window(), &dialog);
  // While the response window is open, a click on another window's button is refused and its
  // script does not run. Closing the dialog restores input, so only the second click is counted.
  EXPECT_FALSE(cb_bh.click());
  rt::close(dialog);
  EXPECT_TRUE(cb_bh.click());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
