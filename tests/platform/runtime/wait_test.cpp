// The runtime's side of a blocking platform call: with a display attached,
// the call's waits reach the display through the wait hook, and nothing of
// the program runs inside them; headless there is no hook at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"
#include "platform/wait/wait_hook.h"

namespace rt = platform::runtime;
using namespace std::chrono_literals;

namespace {

struct BusyWindow : rt::Window {
  std::vector<std::string>& log;
  rt::CommandButton& cb_1 = add<rt::CommandButton>({.name = "cb_1", .text = "确定", .tab_order = 10});
  explicit BusyWindow(std::vector<std::string>& l) : Window({.name = "w_busy", .width = 1000, .height = 800}), log(l) {
    on("timer", [this] { log.push_back("timer"); });
    on("ue_posted", [this] { log.push_back("ue_posted"); });
    cb_1.on("clicked", [this] { log.push_back("clicked"); });
  }
};

// A display that, while a call waits, tries everything a careless event
// loop would: run the queue, Yield, and hand on a click.
struct EagerBackend : rt::Backend {
  bool serves_waits() const override { return true; }
  BusyWindow* window = nullptr;
  int rounds = 0;
  bool yield_ran = true;
  void serve_wait() override {
    ++rounds;
    rt::runtime().process_queue();
    yield_ran = rt::yield();
    window->cb_1.click();
  }
};

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::runtime().reset(); }
  void TearDown() override { rt::runtime().reset(); }
  std::vector<std::string> log;
};

TEST_F(WaitTest, HeadlessThereIsNoHook) {
  EXPECT_FALSE(platform::wait::serving());
  rt::Backend recorder;  // a test's backend that draws nothing
  rt::runtime().attach_backend(&recorder);
  EXPECT_FALSE(platform::wait::serving());
  EagerBackend backend;
  rt::runtime().attach_backend(&backend);
  EXPECT_TRUE(platform::wait::serving());
  rt::runtime().reset();
  EXPECT_FALSE(platform::wait::serving());
  platform::wait::serve();
  EXPECT_EQ(backend.rounds, 0);
}

TEST_F(WaitTest, NothingRunsInsideAWaitAndWhatWasDueRunsAfterIt) {
  rt::runtime().clock.use_manual();
  EagerBackend backend;  // outlives the window, which tells it when it goes
  BusyWindow w(log);
  backend.window = &w;
  rt::runtime().attach_backend(&backend);
  rt::open(w);
  rt::timer(0.5, w);
  w.post("ue_posted");
  rt::runtime().clock.advance(600ms);

  platform::wait::serve();  // what a blocking call does while it waits
  ASSERT_EQ(backend.rounds, 1);
  EXPECT_FALSE(backend.yield_ran);
  EXPECT_TRUE(log.empty());

  rt::runtime().process_queue();  // the call is over
  EXPECT_EQ(log, (std::vector<std::string>{"ue_posted", "timer"}));
}

// A person who, while a call waits, clicks a plain button, clicks a
// stopping one twice and closes the window from its title bar.
struct StoppingBackend : rt::Backend {
  bool serves_waits() const override { return true; }
  BusyWindow* window = nullptr;
  rt::CommandButton* stop = nullptr;
  int wakes = 0;
  void serve_wait() override {
    EXPECT_FALSE(window->cb_1.click());
    EXPECT_TRUE(stop->click());
    EXPECT_TRUE(stop->click());
    rt::runtime().keep_close(*window);
  }
  void wake() override { ++wakes; }
};

TEST_F(WaitTest, AStoppingInputIsKeptAsksTheCallToStopAndRunsOnceNoScriptRuns) {
  StoppingBackend backend;
  BusyWindow w(log);
  rt::CommandButton& cb_stop = w.add<rt::CommandButton>({.name = "cb_stop", .text = "退出", .tab_order = 20});
  cb_stop.set_stops_waits(true);
  cb_stop.on("clicked", [&] { log.push_back("stop clicked"); });
  w.on("close", [&] { log.push_back("close"); });
  backend.window = &w;
  backend.stop = &cb_stop;
  rt::runtime().attach_backend(&backend);
  rt::open(w);
  EXPECT_FALSE(rt::stop_requested());

  platform::wait::serve();  // the call waits; the person acts
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(platform::wait::stop_requested()) << "the waiting call is asked to stop";
  EXPECT_TRUE(rt::stop_requested());
  EXPECT_GE(backend.wakes, 1) << "the display is told to look again";
  // Until what was asked for runs, nothing is asked or told: a question is
  // declined, a notice taken as read, and neither is shown.
  EXPECT_EQ(rt::message_box("提示", "是否将所选择的远程文件删除？", rt::Icon::Question, rt::Buttons::YesNo, 1), 2);
  EXPECT_EQ(rt::message_box("提示", "上传失败。"), 1);
  EXPECT_EQ(rt::message_box("提示", "重试？", rt::Icon::Question, rt::Buttons::RetryCancel, 1), 2);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());

  // Not while a script runs (the one that made the call is ending).
  rt::runtime().as_input([] { rt::runtime().run_kept_inputs(); });
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(rt::runtime().has_kept_inputs());

  rt::runtime().run_kept_inputs();
  EXPECT_EQ(log, (std::vector<std::string>{"stop clicked", "close"})) << "each once, in the order given";
  EXPECT_FALSE(rt::stop_requested());
  EXPECT_FALSE(rt::runtime().has_kept_inputs());
  rt::message_box("提示", "共0个文件被上传。");
  EXPECT_EQ(rt::runtime().boxes.shown().size(), 1u);
}

}  // namespace
