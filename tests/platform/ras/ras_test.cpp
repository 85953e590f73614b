// The dial-up layer against a stand-in pppd (fake_pppd.cpp): each test
// writes a peer file whose script the stand-in plays, dials it, and polls
// as the runtime's message loop would.
#include "platform/ras/ras.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace platform::ras;

extern char** environ;

namespace {

// pppd 2.5 prints this line on its log output; 2.4 does not.
const std::string kStartup = "say pppd 2.5.0 started by tester, uid 1000\n";
// What pppd 2.4 prints on a good dial.
const std::string kToConnected = std::string("say Serial connection established.\n")
                                 + "say Using interface ppp0\n"
                                   "say Connect: ppp0 <--> /dev/ttyS0\n"
                                   "say CHAP authentication succeeded\n"
                                   "say local  IP address 10.64.64.64\n"
                                   "say remote IP address 10.112.112.112\n";

class RasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("ras-test-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "peers");
    // Any temporary file the layer made would land here.
    fs::create_directories(root_ / "tmp");
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr) previous_tmpdir_ = tmpdir;
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  }

  void TearDown() override {
    ras_.reset();
    if (previous_tmpdir_) {
      ::setenv("TMPDIR", previous_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    fs::remove_all(root_);
  }

  Options options() const {
    Options o;
    o.pppd_path = FAKE_PPPD;
    o.peers_folder = (root_ / "peers").string();
    o.hang_up_grace = grace_;
    return o;
  }

  Ras& ras() {
    if (!ras_) ras_ = std::make_unique<Ras>(options());
    return *ras_;
  }

  void peer(const std::string& name, const std::string& script) {
    std::ofstream(root_ / "peers" / name) << script;
  }

  std::string pidfile_line() const { return "pidfile " + (root_ / "pid").string() + "\n"; }

  // The stand-in's process id from its pid file, which it writes once it
  // has started on its script: that can be after the dial reports a state
  // (it reads its options first), so this waits for the file.
  pid_t child_pid(std::chrono::milliseconds limit = 3000ms) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      pid_t pid = -1;
      std::ifstream(root_ / "pid") >> pid;
      if (pid > 0 || std::chrono::steady_clock::now() >= deadline) return pid;
      std::this_thread::sleep_for(5ms);
    }
  }

  DialResult dial(const std::string& entry, const std::string& phone = "5551234",
                  const std::string& user = "dialer", const std::string& password = "s3cret-Pw") {
    return ras().dial(entry, phone, user, password,
                      [this](const DialEvent& e) { events_.push_back(e); });
  }

  // Polls as the runtime's loop does, sleeping on the layer's descriptor.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      ras().poll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd p{ras().wait_fd(), POLLIN, 0};
      ::poll(&p, 1, 20);
    }
  }

  void pump_for(std::chrono::milliseconds time) {
    pump_until([] { return false; }, time);
  }

  bool has_ended() const { return !events_.empty() && events_.back().error != 0; }
  bool reached(uint32_t s) const { return !events_.empty() && events_.back().state == s; }

  std::vector<uint32_t> states() const {
    std::vector<uint32_t> out;
    for (const DialEvent& e : events_) out.push_back(e.state);
    return out;
  }

  static bool process_gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }
  bool no_temporary_files() const { return fs::is_empty(root_ / "tmp"); }

  fs::path root_;
  std::optional<std::string> previous_tmpdir_;
  std::chrono::milliseconds grace_ = 300ms;
  std::unique_ptr<Ras> ras_;
  std::vector<DialEvent> events_;
};

TEST_F(RasTest, DialsThroughTheStatesToConnectedThenHangsUp) {
  peer("isp", pidfile_line() +
                  "expect-user dialer\n"
                  "expect-telephone 5551234\n"
                  "expect-password s3cret-Pw\n" +
                  kToConnected + "wait\n");
  const DialResult r = dial("isp");
  ASSERT_EQ(r.error, 0u);
  ASSERT_NE(r.connection, 0u);
  EXPECT_TRUE(events_.empty()) << "events arrive only from poll(), on the caller's thread";

  ASSERT_TRUE(pump_until([&] { return reached(state::kConnected) || has_ended(); }));
  EXPECT_EQ(states(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 14, 8192}));
  for (const DialEvent& e : events_) {
    EXPECT_EQ(e.connection, r.connection);
    EXPECT_EQ(e.error, 0u);
  }
  const ConnectStatus up = ras().get_connect_status(r.connection);
  EXPECT_EQ(up.state, state::kConnected);
  EXPECT_EQ(up.error, 0u);
  EXPECT_TRUE(no_temporary_files());

  const pid_t pid = child_pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ras().hang_up(r.connection), 0u);
  EXPECT_TRUE(pump_until([&] { return process_gone(pid); }, 1000ms)) << "ended and reaped";
  const std::size_t seen = events_.size();
  pump_for(50ms);
  EXPECT_EQ(events_.size(), seen) << "no event after a hang-up";
  EXPECT_EQ(ras().get_connect_status(r.connection).error, error::kInvalidHandle);
  EXPECT_EQ(ras().hang_up(r.connection), error::kInvalidHandle) << "a second hang-up is harmless";
}

TEST_F(RasTest, PasswordReachesPppdOnlyThroughAnInheritedPipe) {
  // Quotes, backslash, blanks, "#", shell characters and CJK: none may
  // end the options word early or reach a command line. The stand-in exits
  // with 99 when it finds the password anywhere else, a file on disk too.
  const std::string password = "pa ss\"w\\o#rd $(id);'`\t密码";
  peer("isp", "expect-password " + password + "\n" + kToConnected + "wait\n");
  const DialResult r = dial("isp", "", "", password);
  ASSERT_EQ(r.error, 0u);
  ASSERT_TRUE(pump_until([&] { return reached(state::kConnected) || has_ended(); }));
  EXPECT_EQ(events_.back().state, state::kConnected) << "error " << events_.back().error;
  EXPECT_TRUE(no_temporary_files());
}

TEST_F(RasTest, StandInCatchesAPasswordOutsideItsPipe) {
  // The check above is only worth something if the stand-in really looks.
  const fs::path script = root_ / "peers" / "isp";
  peer("isp", "expect-password topsecret1\nexit 0\n");
  const fs::path secret = root_ / "private";
  fs::create_directories(secret);
  fs::permissions(secret, fs::perms::owner_all);
  const fs::path file = secret / "options";
  std::ofstream(file) << "password \"topsecret1\"\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    std::vector<std::string> extra_args;
    std::string extra_env;
    bool from_disk;
    int status;
  };
  const Case cases[] = {
      {{}, "", false, 0},  // the way the layer does it
      {{"user", "topsecret1"}, "", false, 99},
      {{}, "LEAK=topsecret1", false, 99},
      {{}, "", true, 99},  // an owner-only file is still on disk
  };
  for (const Case& c : cases) {
    int options[2];
    ASSERT_EQ(::pipe(options), 0);
    const std::string text = "password \"topsecret1\"\n";
    ASSERT_EQ(::write(options[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(options[1]);
    std::vector<std::string> args{FAKE_PPPD, "file", script.string(), "nodetach"};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    args.insert(args.end(), {"file", c.from_disk ? file.string() : "/dev/fd/3"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_texts;
    for (char** e = environ; *e != nullptr; ++e) env_texts.emplace_back(*e);
    if (!c.extra_env.empty()) env_texts.push_back(c.extra_env);
    std::vector<char*> envp;
    for (std::string& e : env_texts) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, options[0], 3);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, FAKE_PPPD, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(options[0]);
    ASSERT_EQ(rc, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
        << args[4] << " " << args.back() << " " << c.extra_env << ": status " << status;
  }
}

TEST_F(RasTest, ErrorPartWayKeepsTheStateItFailedIn) {
  peer("isp", kStartup +
                  "say Serial connection established.\n"
                  "say Using interface ppp0\n"
                  "say Connect: ppp0 <--> /dev/ttyS0\n"
                  "say CHAP authentication failed\n"
                  "say Connection terminated.\n"
                  "exit 19\n");
  const DialResult r = dial("isp");
  ASSERT_EQ(r.error, 0u);
  ASSERT_TRUE(pump_until([&] { return has_ended(); }));
  EXPECT_EQ(states(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 5}));
  EXPECT_EQ(events_.back().error, error::kAuthenticationFailed);
  const ConnectStatus failed = ras().get_connect_status(r.connection);
  EXPECT_EQ(failed.state, state::kAuthenticate);
  EXPECT_EQ(failed.error, 691u);
  EXPECT_TRUE(no_temporary_files());
  EXPECT_EQ(ras().hang_up(r.connection), 0u) << "an ended dial is still hung up once";
  EXPECT_EQ(ras().get_connect_status(r.connection).error, error::kInvalidHandle);
}

TEST_F(RasTest, ExitStatusesBecomeErrorCodes) {
  struct Case {
    std::string script;
    uint32_t state;
    uint32_t error;
  };
  const Case cases[] = {
      {"exit 42\n", state::kConnectDevice, error::kUnknown},  // a status pppd does not document
      {kStartup + "say Connect script failed\nexit 8\n", state::kConnectDevice, 676},
      {kToConnected + "say Modem hangup\nexit 16\n", state::kDisconnected, 628},  // link dropped
      {kStartup + "exit 0\n", state::kConnectDevice, 629},
  };
  for (const Case& c : cases) {
    events_.clear();
    peer("isp", c.script);
    const DialResult r = dial("isp");
    ASSERT_EQ(r.error, 0u);
    ASSERT_TRUE(pump_until([&] { return has_ended(); })) << c.script;
    EXPECT_EQ(events_.back().state, c.state) << c.script;
    EXPECT_EQ(events_.back().error, c.error) << c.script;
    ras().hang_up(r.connection);
  }
}

TEST_F(RasTest, HangUpWhileDialingEndsPppd) {
  // pppd 2.4 says nothing while its dial script runs: the dial is at
  // ConnectDevice once pppd has read its options file.
  peer("isp", pidfile_line() + "wait\n");
  const DialResult r = dial("isp");
  ASSERT_TRUE(pump_until([&] { return reached(state::kConnectDevice); }));
  EXPECT_TRUE(no_temporary_files());
  const pid_t pid = child_pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ras().hang_up(r.connection), 0u);
  EXPECT_TRUE(pump_until([&] { return process_gone(pid); }, 1000ms));
  EXPECT_EQ(states(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(no_temporary_files());
}

TEST_F(RasTest, HangUpKillsAPppdThatIgnoresTermOnceItsGraceIsOver) {
  grace_ = 800ms;
  peer("isp", pidfile_line() + "ignore-term\n" + kToConnected + "wait\n");
  const DialResult r = dial("isp");
  ASSERT_TRUE(pump_until([&] { return reached(state::kConnected); }));
  const pid_t pid = child_pid();
  ASSERT_GT(pid, 0);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(ras().hang_up(r.connection), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "the UI is not held for the grace";
  EXPECT_FALSE(process_gone(pid));

  // Nothing else happens meanwhile: the layer's descriptor wakes the loop
  // when the grace is over, and that poll kills.
  pollfd p{ras().wait_fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 3000), 1) << "the descriptor never rang for the kill";
  EXPECT_GE(std::chrono::steady_clock::now() - before, grace_ - 50ms);
  ras().poll();
  EXPECT_TRUE(process_gone(pid)) << "killed after the grace, and reaped";
}

// A stand-in slow to end after a hang-up, or deaf to it: the next dial waits
// for it (at most for its grace), so the two never hold the device at once.
TEST_F(RasTest, ANewDialStartsOnlyOnceTheHungUpPppdHasEnded) {
  grace_ = 600ms;
  const std::string lock = "exclusive " + (root_ / "device").string() + "\n";
  const struct {
    const char* name;
    std::string ending;
  } cases[] = {
      {"slow to end", "term-delay 400\n"},
      {"ignores SIGTERM", "ignore-term\n"},
  };
  for (const auto& c : cases) {
    events_.clear();
    fs::remove(root_ / "pid");
    peer("isp", lock + pidfile_line() + c.ending + kToConnected + "wait\n");
    const DialResult first = dial("isp");
    ASSERT_TRUE(pump_until([&] { return reached(state::kConnected) || has_ended(); })) << c.name;
    ASSERT_EQ(events_.back().state, state::kConnected) << c.name;
    const pid_t first_pid = child_pid();
    ASSERT_GT(first_pid, 0);
    fs::remove(root_ / "pid");

    EXPECT_EQ(ras().hang_up(first.connection), 0u);
    events_.clear();
    const auto before = std::chrono::steady_clock::now();
    const DialResult second = dial("isp");
    EXPECT_LT(std::chrono::steady_clock::now() - before, grace_ + 500ms) << c.name;
    EXPECT_TRUE(process_gone(first_pid)) << c.name << ": the first pppd had ended before the second started";
    ASSERT_EQ(second.error, 0u);
    ASSERT_TRUE(pump_until([&] { return reached(state::kConnected) || has_ended(); })) << c.name;
    EXPECT_EQ(events_.back().state, state::kConnected) << c.name << ": error " << events_.back().error;
    EXPECT_FALSE(fs::exists(root_ / "device.overlap")) << c.name << ": two pppd ran at once";
    ras().hang_up(second.connection);
    ras().finish_hang_ups();
  }
}

TEST_F(RasTest, FinishingTheHangUpsWaitsAtMostTheGraceAndLeavesTheRest) {
  grace_ = 700ms;
  peer("deaf", "pidfile " + (root_ / "deaf.pid").string() + "\nignore-term\n" + kToConnected + "wait\n");
  peer("up", "pidfile " + (root_ / "up.pid").string() + "\n" + kToConnected + "wait\n");
  const DialResult deaf = dial("deaf");
  const DialResult up = dial("up");
  ASSERT_TRUE(pump_until([&] {
    return ras().get_connect_status(deaf.connection).state == state::kConnected &&
           ras().get_connect_status(up.connection).state == state::kConnected;
  }));
  pid_t deaf_pid = -1;
  pid_t up_pid = -1;
  std::ifstream(root_ / "deaf.pid") >> deaf_pid;
  std::ifstream(root_ / "up.pid") >> up_pid;
  ASSERT_GT(deaf_pid, 0);
  ASSERT_GT(up_pid, 0);

  const auto before = std::chrono::steady_clock::now();
  ras().hang_up(deaf.connection);
  ras().finish_hang_ups();
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_LT(took, grace_ + 500ms);
  EXPECT_GE(took, grace_ - 50ms) << "it had the whole of its grace";
  EXPECT_TRUE(process_gone(deaf_pid)) << "killed and reaped";
  EXPECT_FALSE(process_gone(up_pid)) << "a connection nobody hung up goes on";
  EXPECT_EQ(ras().get_connect_status(up.connection).state, state::kConnected);

  const auto again = std::chrono::steady_clock::now();
  ras().finish_hang_ups();
  EXPECT_LT(std::chrono::steady_clock::now() - again, 100ms) << "nothing left to wait for";
}

TEST_F(RasTest, NotifierMayHangUpInsideAnEvent) {
  // The dial-up dialog hangs up from its event handler and then shows a
  // modal box, whose loop polls again: later events of that dial are dropped.
  peer("isp", "delay 0\n" + kToConnected + "wait\n");
  DialResult r;
  r = ras().dial("isp", "", "", "", [&](const DialEvent& e) {
    events_.push_back(e);
    if (e.state == state::kPortOpened) {
      ras().hang_up(r.connection);
      ras().poll();
    }
  });
  ASSERT_EQ(r.error, 0u);
  ASSERT_TRUE(pump_until([&] { return reached(state::kPortOpened); }));
  pump_for(50ms);
  EXPECT_EQ(states(), (std::vector<uint32_t>{0, 1}));
}

TEST_F(RasTest, MissingOrUnsafeEntryNamesFailAs623) {
  peer("isp", pidfile_line() + "exit 0\n");
  peer(".hidden", pidfile_line() + "exit 0\n");
  fs::create_directories(root_ / "peers" / "sub");
  peer("sub/isp", pidfile_line() + "exit 0\n");
  std::ofstream(root_ / "outside") << pidfile_line() << "exit 0\n";
  const std::string names[] = {
      "nosuch", "../outside", "sub/isp", ".hidden", "", "..", std::string("isp\0x", 5), "is\np",
  };
  for (const std::string& name : names) {
    const DialResult r = dial(name);
    EXPECT_EQ(r.error, error::kEntryNotFound) << name;
    EXPECT_EQ(r.connection, 0u) << name;
  }
  pump_for(30ms);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(fs::exists(root_ / "pid")) << "no pppd was started";
  EXPECT_TRUE(no_temporary_files());
}

TEST_F(RasTest, OnlyDiallingCharactersReachThePeer) {
  peer("isp", pidfile_line() + "exit 0\n");
  const std::string refused[] = {
      "555;reboot", "555 $(id)", "555`id`", "555|cat", "555&", "555>x", "555\\T",
      "555^M",      "555\n1",    "555'",    "555\"",   "abc",  "555$TELEPHONE",
  };
  for (const std::string& number : refused) {
    const DialResult r = dial("isp", number);
    EXPECT_EQ(r.error, error::kInvalidPhoneNumber) << number;
    EXPECT_EQ(r.connection, 0u) << number;
  }
  EXPECT_FALSE(fs::exists(root_ / "pid"));

  // Every dialling character passes unchanged (a mismatch would exit 98).
  peer("isp", "expect-telephone +86 (010) 1234,W*#P w9p!@t.5\nexit 42\n");
  const DialResult r = dial("isp", "+86 (010) 1234,W*#P w9p!@t.5");
  ASSERT_EQ(r.error, 0u);
  ASSERT_TRUE(pump_until([&] { return has_ended(); }));
  EXPECT_EQ(events_.back().error, error::kUnknown);
}

TEST_F(RasTest, UnknownHandlesAreHarmless) {
  for (const ConnectionHandle h : {0u, 12345u}) {
    const ConnectStatus s = ras().get_connect_status(h);
    EXPECT_EQ(s.state, state::kDisconnected);
    EXPECT_EQ(s.error, error::kInvalidHandle);
    EXPECT_EQ(ras().hang_up(h), error::kInvalidHandle);
  }
  EXPECT_EQ(ras().poll(), 0);
}

TEST_F(RasTest, MissingPppdFailsAtOnce) {
  peer("isp", "exit 0\n");
  Options o = options();
  o.pppd_path = (root_ / "no-pppd").string();
  Ras without(o);
  const DialResult r = without.dial("isp", "", "", "", {});
  EXPECT_EQ(r.error, error::kDeviceMissing);
  EXPECT_EQ(r.connection, 0u);
}

TEST_F(RasTest, CreatingAnEntryRunsTheConfiguredCommand) {
  EXPECT_EQ(ras().create_phonebook_entry(), 0u) << "no command: nothing to do";

  Options o = options();
  o.new_entry_command = {"/usr/bin/touch", (root_ / "made").string()};
  Ras with_command(o);
  EXPECT_EQ(with_command.create_phonebook_entry(), 0u);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!fs::exists(root_ / "made") && std::chrono::steady_clock::now() < deadline) {
    with_command.poll();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(fs::exists(root_ / "made"));

  o.new_entry_command = {(root_ / "no-such-tool").string()};
  Ras broken(o);
  EXPECT_EQ(broken.create_phonebook_entry(), error::kDeviceMissing);
}

TEST(RasMessage, RegistrationOfZeroFallsBackTo52429) {
  EXPECT_EQ(dial_event_message_number(0), 52429);
  EXPECT_EQ(dial_event_message_number(0xC123), 0xC123);
}

}  // namespace
