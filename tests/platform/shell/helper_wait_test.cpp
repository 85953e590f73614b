// The wait for a helper program's answer (xdg-mime) has one deadline for its
// output and its exit together: a helper that closes its output but lingers,
// or leaves something running that holds the output, does not hold the call
// past it, and goes with whatever it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/shell/process.h"
#include "platform/wait/wait_hook.h"
#include "temp_folder.h"

using namespace std::chrono_literals;
namespace detail = platform::shell::detail;

namespace {

bool alive(pid_t pid) {
  // A zombie is no longer running.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return static_cast<bool>(stat >> pid_field >> name >> state) && state != "Z";
}

// Every process whose pid the helper wrote into `pids` ends within a second.
void expect_all_ended(const std::string& pids, const char* name) {
  std::ifstream list(pids);
  for (pid_t pid; list >> pid;) {
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (alive(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(alive(pid)) << name << ": " << pid << " runs on";
    if (alive(pid)) kill(pid, SIGKILL);
  }
}

TEST(HelperWait, OneDeadlineForTheOutputAndTheExit) {
  TempFolder tmp;
  const std::string pids = tmp / "pids";
  const struct {
    const char* name;
    std::string body;
    bool answers;
  } cases[] = {
      {"answers and ends", "echo text/plain\n", true},
      {"closes its output, then lingers", "echo text/plain\nexec >&-\nexec sleep 30\n", false},
      {"silent, output open", "exec sleep 30\n", false},
      {"ends, leaving a child on its output", "sleep 30 &\necho $! >> '" + pids + "'\necho text/plain\n", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(pids);
    const std::string helper = tmp.write("helper", "#!/bin/sh\necho $$ >> '" + pids + "'\n" + c.body);
    chmod(helper.c_str(), 0755);

    const auto limit = 400ms;
    const auto start = std::chrono::steady_clock::now();
    auto answer = std::async(std::launch::async, [&] { return detail::run_for_output(helper, {}, limit); });
    const bool in_time = answer.wait_for(limit + 1500ms) == std::future_status::ready;
    EXPECT_TRUE(in_time) << c.name << ": the call was held past its deadline";
    if (!in_time) {
      // Let the call go, so the test ends.
      std::ifstream list(pids);
      for (pid_t pid; list >> pid;) kill(pid, SIGKILL);
    }
    const auto result = answer.get();
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.answers) {
      EXPECT_EQ(result.value_or("(none)"), "text/plain\n") << c.name;
      EXPECT_LT(took, limit) << c.name;
    } else {
      EXPECT_FALSE(result.has_value()) << c.name;
    }
    expect_all_ended(pids, c.name);
  }
}

// The person asks the waiting call to stop (the window's close while a
// helper is asked what opens a file): the helper's answer is not waited for,
// and the helper goes.
TEST(HelperWait, AStopRequestEndsTheWaitAtOnce) {
  namespace wait = platform::wait;
  TempFolder tmp;
  const std::string pids = tmp / "pids";
  const struct {
    const char* name;
    const char* body;
  } cases[] = {
      {"silent, output open", "exec sleep 30\n"},
      {"closes its output, then lingers", "echo text/plain\nexec >&-\nexec sleep 30\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(pids);
    const std::string helper = tmp.write("helper", std::string("#!/bin/sh\necho $$ >> '") + pids + "'\n" + c.body);
    chmod(helper.c_str(), 0755);
    // The display's hook: the person's close arrives while the call waits.
    wait::install_hook([] { wait::request_stop(); });
    const auto start = std::chrono::steady_clock::now();
    const auto result = detail::run_for_output(helper, {}, 3s);
    const auto took = std::chrono::steady_clock::now() - start;
    wait::install_hook(nullptr);
    wait::clear_stop();
    EXPECT_FALSE(result.has_value()) << c.name;
    EXPECT_LT(took, 1s) << c.name;
    expect_all_ended(pids, c.name);
  }
}

}  // namespace
