// pppd's exit status and the dial's error code, row by row as the table in
// pppd_progress.h has them, with the error numbers written out so that a
// wrong constant fails as surely as a wrong row.
#include "platform/ras/pppd_progress.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ras::detail::error_for_exit;
using platform::ras::detail::error_for_exit_code;
using platform::ras::detail::state_for_line;
using platform::ras::detail::steps_between;
using States = std::vector<uint32_t>;

// A wait status as waitpid() gives it.
int exited(int code) { return W_EXITCODE(code, 0); }
int killed(int sig) { return W_EXITCODE(0, sig); }

TEST(PppdExit, EveryStatusHasItsError) {
  struct Row {
    const char* meaning;
    int wait_status;
    uint32_t error;
  };
  const Row rows[] = {
      {"0 link ended at the peer's request", exited(0), 629},
      {"1 fatal error", exited(1), 645},
      {"2 options error", exited(2), 622},
      {"3 not setuid-root", exited(3), 649},
      {"4 no PPP support in the kernel", exited(4), 609},
      {"5 ended by SIGINT, SIGTERM or SIGHUP", exited(5), 631},
      {"6 serial port lock failed", exited(6), 602},
      {"7 serial port open failed", exited(7), 633},
      {"8 connect script failed", exited(8), 676},
      {"9 pty command failed", exited(9), 651},
      {"10 PPP negotiation failed", exited(10), 643},
      {"11 peer failed to authenticate itself", exited(11), 691},
      {"12 idle time-out", exited(12), 638},
      {"13 connect time limit", exited(13), 638},
      {"14 callback negotiated", exited(14), 704},
      {"15 peer not answering echo requests", exited(15), 650},
      {"16 modem hung up", exited(16), 628},
      {"17 serial loopback detected", exited(17), 692},
      {"18 init script failed", exited(18), 666},
      {"19 we failed to authenticate to the peer", exited(19), 691},
      // A status pppd does not document is an unknown error, one with a text
      // of its own, so the dial ends as a failure.
      {"20 the first undocumented status", exited(20), 635},
      {"42 undocumented", exited(42), 635},
      {"255 undocumented", exited(255), 635},
      // Killed rather than exited.
      {"killed by SIGTERM", killed(SIGTERM), 631},
      {"killed by SIGINT", killed(SIGINT), 631},
      {"killed by SIGHUP", killed(SIGHUP), 631},
      {"killed by SIGKILL", killed(SIGKILL), 645},
      {"killed by SIGSEGV", killed(SIGSEGV), 645},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(error_for_exit(true, row.wait_status), row.error) << row.meaning;
    if (WIFEXITED(row.wait_status)) {
      EXPECT_EQ(error_for_exit_code(WEXITSTATUS(row.wait_status)), row.error) << row.meaning;
    }
  }
  // Reaped elsewhere, so the status is lost: whatever the status word holds.
  for (const int status : {exited(0), exited(5), killed(SIGTERM)}) EXPECT_EQ(error_for_exit(false, status), 635u);
}

TEST(PppdProgress, LinesGiveStates) {
  struct Row {
    std::string line;
    std::optional<uint32_t> state;
  } rows[] = {
      {"pppd 2.5.0 started by alice, uid 1000", 2},
      {"Serial connection established.", 3},
      {"Using interface ppp0", 4},
      {"Connect: ppp0 <--> /dev/ttyS0", 5},
      {"CHAP authentication succeeded", 14},
      {"PAP authentication succeeded", 14},
      {"local  IP address 10.64.64.64", 8192},
      {"CHAP authentication failed", std::nullopt},
      {"remote IP address 10.112.112.112", std::nullopt},
      {"Modem hangup", std::nullopt},
      {"Connect script failed", std::nullopt},
      {"Connection terminated.", std::nullopt},
      {"pppd 2.4.9", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(state_for_line(row.line), row.state) << row.line;
}

// States move forward only; a jump reports the device states it skipped
// (a pty link has no serial line) but never Authenticated unless pppd said so.
TEST(PppdProgress, StepsBetweenStates) {
  struct Row {
    uint32_t from, to;
    States steps;
  } rows[] = {
      {0, 1, {1}},
      {0, 2, {1, 2}},
      {2, 5, {3, 4, 5}},
      {2, 8192, {3, 4, 5, 8192}},  // no authentication line: no 14
      {5, 14, {14}},
      {0, 14, {1, 2, 3, 4, 5, 14}},
      {14, 8192, {8192}},
      {5, 5, {}},
      {8192, 5, {}},   // never back
      {2, 8193, {}},   // Disconnected is not on the way
  };
  for (const Row& row : rows) {
    const auto steps = steps_between(row.from, row.to);
    EXPECT_EQ(States(steps.states, steps.states + steps.count), row.steps) << row.from << " to " << row.to;
  }
}

}  // namespace
