// Several child processes that start the same work at the same moment, as
// several windows opened at once in their own processes: each is forked,
// waits until all of them exist, runs `work` with its number (0, 1, ...)
// and exits with what it returns.
//
//   auto codes = test_support::run_at_once(7, [](int i) { return open_window_for(i) ? 0 : 1; });
//   EXPECT_EQ(codes, std::vector<int>(7, 0));
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace test_support {

// The children's exit codes in their order; -1 for one that did not exit
// by itself before `deadline` (it is then killed) or could not be started.
std::vector<int> run_at_once(int count, const std::function<int(int)>& work,
                             std::chrono::seconds deadline = std::chrono::seconds(60));

}  // namespace test_support
