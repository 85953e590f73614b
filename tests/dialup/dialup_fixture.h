// The dial-up dialog's tests run headless in a fresh temporary folder as the
// current directory (Phone.Dat is read and written there), against the
// stand-in pppd, with a temporary peers folder whose files are the scripts
// the stand-in plays.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialup/qd_phone.h"
#include "platform/runtime/event_sources.h"
#include "platform/runtime/runtime.h"
#include "support/temp_dir.h"

namespace dialup_test {

namespace rt = platform::runtime;
namespace fs = std::filesystem;

// What pppd 2.4 prints on a good dial, up to the connected state.
inline const std::string kToConnected =
    "say Serial connection established.\n"
    "say Using interface ppp0\n"
    "say Connect: ppp0 <--> /dev/ttyS0\n"
    "say CHAP authentication succeeded\n"
    "say local  IP address 10.64.64.64\n"
    "say remote IP address 10.112.112.112\n";

// A person acting while the dial waits: `act` runs on every pass of the
// runtime's loop (every Yield) until it returns true.
class DuringDial {
 public:
  explicit DuringDial(std::function<bool()> act);
  ~DuringDial();
  DuringDial(const DuringDial&) = delete;
  DuringDial& operator=(const DuringDial&) = delete;
  bool done() const { return done_; }

 private:
  std::function<bool()> act_;
  bool done_ = false;
  rt::EventSources::Id id_ = 0;
};

// One dial-event message as the dialog handled it, and the status line after.
struct HandledEvent {
  uint32_t state = 0;
  int32_t error = 0;
  std::string status;
};

class DialupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Phone.Dat's [Dial] section with these lines ("Key=value").
  void phone_dat(const std::vector<std::string>& lines);
  // A dial-up entry: the stand-in plays `script`.
  void peer(const std::string& name, const std::string& script);
  std::string pidfile_line() const;
  pid_t pppd_pid() const;
  static bool process_gone(pid_t pid);

  // Opens the dialog (or a test's subclass of it) as the dial button does.
  // Its dial-event messages and ue_event runs are recorded from the start.
  template <class W = dialup::qd_phone>
  W& open_dialog() {
    auto window = std::make_unique<W>();
    W& w = *window;
    dialogs_.push_back(std::move(window));
    record_events(w);
    rt::open(w);
    return w;
  }
  void record_events(dialup::qd_phone& w);

  // Runs `program` in a child process that then ends as the program does,
  // by exit(0) (exit(3) when `program` returns false). Gives the child's
  // wait status, or -1 when it had not ended within `limit` (it is killed
  // then); `took` is the time until it ended.
  static int run_as_program(const std::function<bool()>& program, std::chrono::milliseconds limit,
                            std::chrono::milliseconds& took);

  // Polls the runtime's loop as an idle display would until `done` holds.
  static bool pump_until(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(3000));

  // The idle look: status, pictures, enabled states, focus, timer.
  static void expect_idle(const dialup::qd_phone& w);
  static std::vector<std::string> visible_pictures(const dialup::qd_phone& w);

  test_support::TempDir dir_;
  fs::path peers_;
  std::string previous_folder_;
  std::vector<HandledEvent> handled_;
  int ue_event_runs_ = 0;
  std::vector<std::unique_ptr<dialup::qd_phone>> dialogs_;
};

}  // namespace dialup_test
