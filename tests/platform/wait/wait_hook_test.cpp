#include "platform/wait/wait_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace wt = platform::wait;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<Clock::time_point> g_rounds;

void record_round() {
  g_rounds.push_back(Clock::now());
  wt::serve();  // a wait inside the hook must not start another round
}

class WaitHook : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rounds.clear();
    wt::install_hook(&record_round);
  }
  void TearDown() override { wt::install_hook(nullptr); }
};

TEST_F(WaitHook, RunsAtOnceThenAtMostOncePerInterval) {
  EXPECT_TRUE(wt::serving());
  EXPECT_EQ(wt::next_slice(30s), wt::kServeInterval);
  EXPECT_EQ(wt::next_slice(3ms), 3ms);

  const Clock::time_point start = Clock::now();
  wt::serve();
  ASSERT_EQ(g_rounds.size(), 1u);
  // Served in a tight loop, as a transfer does after every buffer.
  long calls = 1;
  const Clock::time_point deadline = start + 5s;
  while (g_rounds.size() < 4 && Clock::now() < deadline) {
    wt::serve();
    ++calls;
  }
  const Clock::duration spent = Clock::now() - start;
  ASSERT_EQ(g_rounds.size(), 4u);
  // Rounds begin an interval apart or more, so four need three intervals.
  EXPECT_GE(spent, 3 * wt::kServeInterval);
  EXPECT_GT(calls, 4);
}

TEST_F(WaitHook, OnlyTheInstallingThreadServes) {
  bool other_serving = true;
  std::chrono::milliseconds other_slice{};
  std::thread other([&] {
    other_serving = wt::serving();
    other_slice = wt::next_slice(30s);
    wt::serve();
  });
  other.join();
  EXPECT_FALSE(other_serving);
  EXPECT_EQ(other_slice, 30s);
  EXPECT_TRUE(g_rounds.empty());

  wt::install_hook(nullptr);
  wt::serve();
  EXPECT_FALSE(wt::serving());
  EXPECT_EQ(wt::next_slice(30s), 30s);
  EXPECT_TRUE(g_rounds.empty());
}

}  // namespace
