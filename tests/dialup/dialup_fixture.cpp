#include "dialup_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "dialup/open_phone_dialog.h"
#include "dialup/ras_service.h"
#include "platform/kernel32/kernel32.h"
#include "platform/settings/settings.h"

namespace dialup_test {

DuringDial::DuringDial(std::function<bool()> act) : act_(std::move(act)) {
  id_ = rt::event_sources().add([this] {
    if (!done_) done_ = act_();
  });
}

DuringDial::~DuringDial() { rt::event_sources().remove(id_); }

void DialupTest::SetUp() {
  namespace settings = platform::settings;
  rt::runtime().reset();
  dialup::close_ras_service();
  peers_ = dir_.path() / "peers";
  fs::create_directories(peers_);
  settings::use_file((dir_.path() / "settings.ini").string());
  settings::set_override("Dialup", "Pppd", FAKE_PPPD);
  settings::set_override("Dialup", "PeersFolder", peers_.string());
  settings::set_override("Dialup", "Phone", "5551234");
  previous_folder_ = platform::kernel32::get_current_directory().value_or("C:\\");
  const std::string folder = platform::kernel32::windows_path(dir_.path().string()).value();
  ASSERT_TRUE(platform::kernel32::set_current_directory(folder));
}

void DialupTest::TearDown() {
  if (dialup::qd_phone* shared = dialup::phone_dialog(); shared != nullptr && shared->is_open()) rt::close(*shared);
  dialogs_.clear();
  rt::runtime().reset();
  dialup::close_ras_service();
  platform::settings::clear_overrides();
  platform::settings::use_file("");
  platform::kernel32::set_current_directory(previous_folder_);
}

void DialupTest::phone_dat(const std::vector<std::string>& lines) {
  std::ofstream out(dir_.path() / "Phone.Dat", std::ios::binary);
  out << "[Dial]\r\n";
  for (const std::string& line : lines) out << line << "\r\n";
}

void DialupTest::peer(const std::string& name, const std::string& script) {
  std::ofstream(peers_ / name) << script;
}

std::string DialupTest::pidfile_line() const { return "pidfile " + (dir_.path() / "pppd.pid").string() + "\n"; }

pid_t DialupTest::pppd_pid() const {
  pid_t pid = -1;
  std::ifstream(dir_.path() / "pppd.pid") >> pid;
  return pid;
}

bool DialupTest::process_gone(pid_t pid) {
  // Reaped by the dial-up layer: no longer in the process table.
  return !fs::exists("/proc/" + std::to_string(pid));
}

void DialupTest::record_events(dialup::qd_phone& w) {
  w.on("other", [this, &w] {
    w.other();
    const rt::Message& m = rt::message();
    if (static_cast<uint16_t>(m.number) == w.iui_rasmsg) handled_.push_back({m.word_parm, m.long_parm, w.st_status.text()});
  });
  w.on("ue_event", [this] { ++ue_event_runs_; });
}

int DialupTest::run_as_program(const std::function<bool()>& program, std::chrono::milliseconds limit,
                               std::chrono::milliseconds& took) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) std::exit(program() ? 0 : 3);
  if (child < 0) return -1;
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      return status;
    }
    if (std::chrono::steady_clock::now() - start >= limit) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      took = limit;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool DialupTest::pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    rt::runtime().process_queue();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    rt::wait_for_work(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> DialupTest::visible_pictures(const dialup::qd_phone& w) {
  std::vector<std::string> shown;
  for (const rt::Picture* p : {&w.p_1, &w.p_2_1, &w.p_2_2, &w.p_2_3, &w.p_2_4}) {
    if (p->visible()) shown.push_back(p->name());
  }
  return shown;
}

void DialupTest::expect_idle(const dialup::qd_phone& w) {
  EXPECT_EQ(w.st_status.text(), "准备连接");
  EXPECT_EQ(visible_pictures(w), std::vector<std::string>{"p_1"});
  EXPECT_TRUE(w.sle_phonebook.enabled());
  EXPECT_TRUE(w.sle_phonebook.has_focus());
  EXPECT_TRUE(w.cb_dial.enabled());
  EXPECT_TRUE(w.cb_exit.enabled());
  EXPECT_EQ(w.ii_index, 0);
  EXPECT_FALSE(rt::runtime().next_timer_due().has_value()) << "the animation has stopped";
  EXPECT_EQ(rt::runtime().pointer(), rt::Pointer::Arrow);
}

}  // namespace dialup_test
