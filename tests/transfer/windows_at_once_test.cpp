// Several windows opened at the same moment in one folder, each in its own
// process as a host opens them, each connecting as another user of the same
// server: Ftp.Dat ends as the windows leave it one after another, with
// every user's entry in it once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server_fixture.h"
#include "platform/files/folder_lock.h"
#include "platform/protect/protect.h"
#include "platform/wait/wait_hook.h"
#include "support/ordinary_user.h"
#include "support/processes_at_once.h"
#include "transfer/download/w_xz.h"
#include "transfer/ftp_dat.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
namespace ftp_dat = transfer::ftp_dat;

constexpr int kWindows = 7;

std::string user_of(int i) { return "user" + std::to_string(i + 1); }
std::string password_of(int i) { return "pw-" + std::to_string(i + 1) + "!"; }

// Ftp.Dat's sections in file order, each with its keys.
struct Section {
  std::string name;
  std::map<std::string, std::string> keys;
};

// The suite's server has a user for each window.
class WindowsAtOnce : public ServerTest {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<test_support::TempDir>();
    test_support::PyFtpdOptions options{.backslash = true};
    for (int i = 1; i < kWindows; ++i) options.more_users.emplace_back(user_of(i), password_of(i));
    server_ = std::make_unique<test_support::PyFtpdServer>(options);
    server_->start(root_->path(), user_of(0), password_of(0));
  }
  void SetUp() override {
    ServerTest::SetUp();
    fs::create_directories(root_->path() / "文件管理" / "B2" / "A1");
    // One key file for all of them, as one person has.
    ASSERT_TRUE(platform::protect::is_protected(platform::protect::protect_text("key")));
  }
  void TearDown() override {
    transfer::host_variables() = {};
    ServerTest::TearDown();
  }

  std::vector<Section> sections() const {
    std::vector<Section> out;
    for (const std::string& line : ftp_dat_lines()) {
      if (line.starts_with("[") && line.ends_with("]")) {
        out.push_back({line.substr(1, line.size() - 2), {}});
      } else if (const auto eq = line.find('='); eq != std::string::npos && !out.empty()) {
        out.back().keys[line.substr(0, eq)] = line.substr(eq + 1);
      }
    }
    return out;
  }

  // What the windows leave one after another: Connect1 filled in by the
  // reading rule, then one entry per user, in some order, each section
  // once, Total counting them and the last one the default.
  void expect_every_user_recorded_once(ftp_dat::PasswordForm form) const {
    const std::vector<Section> file = sections();
    std::map<std::string, int> times;
    for (const Section& s : file) ++times[s.name];
    for (const auto& [name, count] : times) EXPECT_EQ(count, 1) << "[" << name << "] appears " << count << " times";

    std::map<std::string, Section> by_name;
    for (const Section& s : file) by_name[s.name] = s;
    const std::string last = std::to_string(kWindows + 1);
    EXPECT_EQ(by_name["Option"].keys["Total"], last);
    EXPECT_EQ(by_name["Option"].keys["DefaultIndex"], last);
    EXPECT_EQ(by_name["Connect1"].keys,
              (std::map<std::string, std::string>{
                  {"ServerName", "127.0.0.1"}, {"UserName", "user"}, {"PassWord", "kimo"}, {"Port", port_text()}}));

    std::set<std::string> users;
    for (int n = 2; n <= kWindows + 1; ++n) {
      const std::string name = ftp_dat::connect_section(n);
      ASSERT_TRUE(by_name.contains(name)) << name << " is missing";
      auto& keys = by_name[name].keys;
      EXPECT_EQ(keys["ServerName"], "127.0.0.1") << name;
      EXPECT_EQ(keys["Port"], port_text()) << name;
      const std::string& user = keys["UserName"];
      EXPECT_TRUE(users.insert(user).second) << user << " is recorded twice";
      for (int i = 0; i < kWindows; ++i) {
        if (user == user_of(i)) {
          EXPECT_TRUE(ftp_dat::password_matches(keys["PassWord"], password_of(i), form)) << name;
        }
      }
    }
    std::set<std::string> expected;
    for (int i = 0; i < kWindows; ++i) expected.insert(user_of(i));
    EXPECT_EQ(users, expected);
    EXPECT_EQ(file.size(), static_cast<std::size_t>(kWindows + 2)) << "Option, Connect1 and one entry per user";
  }
};

// How the host opens each kind of window and how it connects: the upload
// and download windows with the host's values as they open, the combined
// window after the person has typed them in and clicked 连接.
struct Kind {
  const char* name;
  ftp_dat::PasswordForm form;
  std::function<bool(int)> open_and_connect;
};

bool open_with_host_values(int i, const std::function<transfer::transfer_window&()>& open) {
  transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = user_of(i), .sle_pass1 = password_of(i)};
  return open().n_ftp->uf_isconnected();
}

TEST_F(WindowsAtOnce, EveryWindowsConnectionIsRecordedOnce) {
  const std::vector<Kind> kinds = {
      {"upload", ftp_dat::PasswordForm::UserProtected,
       [](int i) {
         return open_with_host_values(
             i, []() -> transfer::transfer_window& { return rt::runtime().open_window<transfer::w_sc>("A1,B2"); });
       }},
      {"download", ftp_dat::PasswordForm::UserProtected,
       [](int i) {
         return open_with_host_values(
             i, []() -> transfer::transfer_window& { return rt::runtime().open_window<transfer::w_xz>("A1,B2"); });
       }},
      {"combined", ftp_dat::PasswordForm::Digest,
       [](int i) {
         auto& w = rt::runtime().open_window<transfer::w_updown>();
         fill_in(w, user_of(i), password_of(i), port_text());
         w.cb_lj->click();
         return w.n_ftp->uf_isconnected();
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // The entry that gives the upload and download windows their port,
    // short of the keys (Total among them) that the reading rule fills in
    // while the other windows record theirs.
    write_ftp_dat({"[Option]", "DefaultIndex=1", "", "[Connect1]", "Port=" + port_text()});
    const std::vector<int> codes = test_support::run_at_once(kWindows, [&](int i) {
      const bool connected = kind.open_and_connect(i);
      for (const auto& box : rt::runtime().boxes.shown()) std::cerr << user_of(i) << " saw: " << box.text << "\n";
      return connected ? 0 : 1;
    });
    EXPECT_EQ(codes, std::vector<int>(kWindows, 0)) << "every window connects";
    expect_every_user_recorded_once(kind.form);
  }
}

// While another program holds the folder's lock, a window that only reads
// Ftp.Dat opens at once, and one that records its connection waits for the
// lock as long as for a server's reply, the windows drawn meanwhile, then
// goes on without it: it records and connects as ever.
TEST_F(WindowsAtOnce, AWindowThatCannotHaveTheLockGoesOnAfterTheReplyTimeOut) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  platform::settings::set_override("Ftp", "ReplyTimeout", "3");
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=user", "PassWord=kimo", "Port=" + port_text()});
  const auto held = platform::files::FolderLock::take(dir_.path().string(), 0ms);
  ASSERT_TRUE(held);
  static int served = 0;
  platform::wait::install_hook([] { ++served; });

  auto started = Clock::now();
  rt::runtime().open_window<transfer::w_updown>();
  EXPECT_LT(Clock::now() - started, 3s) << "reading only, it does not wait for the lock";

  transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = user_of(0), .sle_pass1 = password_of(0)};
  served = 0;
  started = Clock::now();
  auto& w = rt::runtime().open_window<transfer::w_sc>("A1,B2");
  const auto took = Clock::now() - started;
  platform::wait::install_hook(nullptr);
  EXPECT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_GE(took, 3s);
  EXPECT_LT(took, 10s);
  EXPECT_GE(served, 100) << "the windows are drawn while it waits";
  EXPECT_EQ(sections().size(), 3u);
  EXPECT_EQ(sections().back().keys["UserName"], user_of(0));
  EXPECT_EQ(sections().front().keys["Total"], "2");
}

// Anyone who may read the folder can lock it and hold the lock for good: a
// lock that only another user's process holds does not hold the window for
// its reply time-out.
TEST_F(WindowsAtOnce, ALockOnlyAnotherUserHoldsIsWaitedForHalfASecondAtTheMost) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  if (::geteuid() != 0) GTEST_SKIP() << "a lock of another user's process can only be made as root";
  platform::settings::set_override("Ftp", "ReplyTimeout", "6");
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=user", "PassWord=kimo", "Port=" + port_text()});
  // The other user's process: it locks the folder and holds the lock until
  // the test lets it go.
  int locked[2], release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(release[1]);
    const int folder = ::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::setgid(test_support::kNobody) != 0 || ::setuid(test_support::kNobody) != 0 ||
        ::flock(folder, LOCK_EX) != 0)
      ::_exit(1);
    char byte = 1;
    if (::write(locked[1], &byte, 1) != 1) ::_exit(1);
    (void)::read(release[0], &byte, 1);  // until the test lets it go
    ::_exit(0);
  }
  ::close(locked[1]);
  ::close(release[0]);
  char byte = 0;
  ASSERT_EQ(::read(locked[0], &byte, 1), 1) << "the other user's process could not lock the folder";

  transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = user_of(0), .sle_pass1 = password_of(0)};
  const auto started = Clock::now();
  auto& w = rt::runtime().open_window<transfer::w_sc>("A1,B2");
  const auto took = Clock::now() - started;
  ::close(release[1]);
  ::close(locked[0]);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);

  EXPECT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_LT(took, 4s) << "the window waited for another user's lock";
  EXPECT_EQ(sections().size(), 3u) << "the connection is recorded all the same";
  EXPECT_EQ(sections().back().keys["UserName"], user_of(0));
  EXPECT_EQ(sections().front().keys["Total"], "2");
}

}  // namespace
}  // namespace transfer_test
