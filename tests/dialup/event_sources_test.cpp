// The runtime's event sources, which carry the dial-up layer's news into
// Yield and the idle loop, and the wait that sleeps on them.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

#include "platform/runtime/event_sources.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using namespace std::chrono_literals;

namespace {

class EventSources : public ::testing::Test {
 protected:
  void SetUp() override { rt::runtime().reset(); }
  void TearDown() override {
    for (auto id : ids_) rt::event_sources().remove(id);
    rt::runtime().reset();
  }
  rt::EventSources::Id add(std::function<void()> poll, int fd = -1) {
    ids_.push_back(rt::event_sources().add(std::move(poll), fd));
    return ids_.back();
  }
  std::vector<rt::EventSources::Id> ids_;
};

TEST_F(EventSources, PolledByYieldAndTheIdleLoopBeforeThePostedWork) {
  rt::Window w({.name = "w"});
  std::vector<std::string> log;
  w.on("ue_news", [&] { log.push_back("delivered"); });
  add([&] {
    log.push_back("polled");
    if (log.size() == 1) w.post("ue_news");
  });
  rt::yield();
  EXPECT_EQ(log, (std::vector<std::string>{"polled", "delivered"})) << "what a source posts runs in the same Yield";
  rt::runtime().process_queue();
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventSources, ASourceIsNotPolledInsideItselfAndMayRemoveItself) {
  int depth = 0;
  int polls = 0;
  rt::EventSources::Id self = 0;
  self = add([&] {
    ++polls;
    ++depth;
    EXPECT_EQ(depth, 1);
    rt::yield();  // a nested Yield, as a modal box's loop would run
    --depth;
    if (polls == 2) rt::event_sources().remove(self);
  });
  rt::yield();
  rt::yield();
  rt::yield();
  EXPECT_EQ(polls, 2);
}

TEST_F(EventSources, WaitSleepsUntilADescriptorIsReadableOrTheLimit) {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  add([] {}, fd);
  auto start = std::chrono::steady_clock::now();
  rt::wait_for_work(60ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms) << "nothing to do: it sleeps";

  ::eventfd_write(fd, 1);
  start = std::chrono::steady_clock::now();
  rt::wait_for_work(2s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "news: it returns";
  ::close(fd);

  rt::Window w({.name = "w"});
  w.on("ue_x", [] {});
  w.post("ue_x");
  start = std::chrono::steady_clock::now();
  rt::wait_for_work(2s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "posted work waiting: it returns";
}

}  // namespace
