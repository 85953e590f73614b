#include "platform/protect/protect.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/wait/wait_hook.h"
#include "support/ordinary_user.h"

using namespace platform::protect;

namespace {

class Protect : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("protect-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    ::setenv("FTPWIN_KEYFILE", (dir_ / "sub" / "protect.key").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("FTPWIN_KEYFILE");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(Protect, DigestIsSaltedAndMatchesOnlyItsPassword) {
  std::string a = password_digest("qvn19970305");
  std::string b = password_digest("qvn19970305");
  ASSERT_TRUE(is_digest(a));
  EXPECT_NE(a, b);  // salted
  EXPECT_EQ(a.find("qvn19970305"), std::string::npos);
  EXPECT_TRUE(digest_matches(a, "qvn19970305"));
  EXPECT_TRUE(digest_matches(b, "qvn19970305"));
  EXPECT_FALSE(digest_matches(a, "qvn1997030"));
  EXPECT_FALSE(digest_matches("kimo", "kimo"));  // clear text is not a digest
  EXPECT_TRUE(digest_matches(password_digest("密码"), "密码"));
}

namespace {

// A digest of `password` made as ours are, but with one pass more.
std::string digest_with_one_pass_more(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

// digest_matches in a child process that is given `limit`: a check that
// works through a dear digest is killed, not waited for. "refused",
// "matched", or how it ended otherwise.
std::string outcome_within(const std::string& stored, const std::string& password, std::chrono::seconds limit) {
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) _exit(digest_matches(stored, password) ? 1 : 0);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return "still working after " + std::to_string(limit.count()) + " s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return WEXITSTATUS(status) == 0 ? "refused" : "matched";
}

}  // namespace

// A digest names its own cost; one that asks for more than ours is not
// worked through, though it is of the right password.
TEST_F(Protect, ADigestAskingForMoreWorkThanOursIsRefusedAtOnce) {
  const std::string one_more = digest_with_one_pass_more("qvn19970305");
  ASSERT_EQ(crypto_pwhash_str_verify(one_more.c_str(), "qvn19970305", 11), 0) << "the digest is of the right password";
  ASSERT_FALSE(digest_matches(one_more, "qvn19970305"));
  ASSERT_FALSE(digest_matches_later(one_more, "qvn19970305").get());

  // Hours of work if it were worked through.
  std::string a = password_digest("qvn19970305");
  std::size_t t = a.find(",t=");
  ASSERT_NE(t, std::string::npos);
  std::string dear = a.substr(0, t) + ",t=4000000000" + a.substr(a.find(',', t + 1));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(outcome_within(dear, "qvn19970305", std::chrono::seconds(5)), "refused");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(Protect, ProtectedTextRoundTripsWithAnOwnerOnlyKey) {
  std::string p = protect_text("secret 密码");
  ASSERT_TRUE(is_protected(p));
  EXPECT_EQ(p.find("secret"), std::string::npos);
  EXPECT_EQ(unprotect_text(p).value(), "secret 密码");
  struct stat st{};
  ASSERT_EQ(::stat(key_file_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Protect, DamagedOrForeignValuesDoNotUnprotect) {
  std::string p = protect_text("x");
  std::string damaged = p;
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(unprotect_text(damaged).has_value());
  EXPECT_FALSE(unprotect_text("kimo").has_value());
  EXPECT_FALSE(unprotect_text("PROT1:!!!").has_value());
  EXPECT_FALSE(unprotect_text("PROT1:").has_value());
  // Another user's key cannot read it.
  std::filesystem::remove(key_file_path());
  EXPECT_FALSE(unprotect_text(p).has_value());
}

// An existing key is used only as ssh uses a private key: not a link, the
// person's own, and neither readable nor writable by anyone else. Any other
// is left as it is and protection fails closed, with one line on standard
// error that names the file and the reason. Run as an ordinary user
// (support/ordinary_user.h), with few descriptors to spare: one is enough.
TEST_F(Protect, AKeyThatIsALinkForeignOrOpenToOthersIsNotUsed) {
  namespace fs = std::filesystem;
  fs::path key;
  const std::string a_key(32, 'k');
  const auto write_key = [&](const fs::path& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    test_support::give_to_ordinary_user(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
    bool by_root = false;  // the person is root: the one an ordinary user could not read anyway
  } cases[] = {
      {"a link to a good key",
       [&] {
         write_key(dir_ / "real.key", a_key, 0600);
         fs::create_symlink(dir_ / "real.key", key);
       },
       "is a link"},
      {"a link to nowhere", [&] { fs::create_symlink(dir_ / "nowhere.key", key); }, "is a link"},
      {"readable by its group", [&] { write_key(key, a_key, 0640); },
       "can be read or written by others than its owner"},
      {"writable by others", [&] { write_key(key, a_key, 0602); }, "can be read or written by others than its owner"},
      {"another user's",
       [&] {
         write_key(key, a_key, 0600);
         ASSERT_EQ(::chown(key.c_str(), 65533, 65533), 0);
       },
       "belongs to another user", true},
      {"unreadable to its owner", [&] { write_key(key, a_key, 0200); }, "cannot be read: Permission denied"},
      {"too short", [&] { write_key(key, "short", 0600); }, "is too short to be a key"},
      {"a folder", [&] { fs::create_directory(key); }, "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.by_root && ::geteuid() != 0) continue;
    // A key file of its own for each case: the same line is not given twice in a row.
    key = dir_ / (std::string(c.what) + ".key");
    ::setenv("FTPWIN_KEYFILE", key.c_str(), 1);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    test_support::give_to_ordinary_user(dir_);
    c.make();
    const auto state = [&] {
      struct stat st {};
      ::lstat(key.c_str(), &st);
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
      std::sort(names.begin(), names.end());
      return std::tuple(st.st_ino, st.st_mode, st.st_uid, st.st_size, names);
    };
    const auto before = state();
    struct rlimit open_files {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &open_files), 0);
    const struct rlimit few = {64, open_files.rlim_max};
    ::testing::internal::CaptureStderr();
    {
      std::optional<test_support::AsOrdinaryUser> person;
      if (!c.by_root) person.emplace();
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
      EXPECT_EQ(protect_text("s3cret"), "");
      EXPECT_EQ(unprotect_text("PROT1:" + std::string(80, 'A')), std::nullopt);
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &open_files), 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "ftpwin: protection key " + key.string() + " " + c.reason +
                        "; no password is stored in protected form\n");
    EXPECT_EQ(state(), before) << "the key and its folder stay as they were";
  }
}

// Only the folders made for the key are for its owner only; a folder that
// was there keeps its mode.
TEST_F(Protect, OnlyTheFoldersMadeForTheKeyAreForItsOwnerOnly) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  const auto mode_of = [](const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  for (const fs::path& key : {dir_ / "protect.key", dir_ / "a" / "b" / "protect.key"}) {
    SCOPED_TRACE(key);
    ::setenv("FTPWIN_KEYFILE", key.c_str(), 1);
    const std::string stored = protect_text("s3cret");
    EXPECT_EQ(unprotect_text(stored), "s3cret");
    EXPECT_EQ(mode_of(key), 0600u);
    EXPECT_EQ(mode_of(dir_), 0755u);
  }
  EXPECT_EQ(mode_of(dir_ / "a"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "a" / "b"), 0700u);
}

namespace {

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

// The digest work on a worker thread gives what the same call gives on the
// caller's, and the 64 MiB it works in are given back when it is done.
TEST_F(Protect, DigestWorkOnAWorkerThreadGivesTheSameAndGivesItsMemoryBack) {
  const std::string stored = password_digest("s3cret");
  const long before = resident_kib();
  auto made = password_digest_later("s3cret");
  auto right = digest_matches_later(stored, "s3cret");
  auto wrong = digest_matches_later(stored, "other");
  const std::string digest = made.get();
  EXPECT_TRUE(digest_matches(digest, "s3cret"));
  EXPECT_NE(digest, stored);
  EXPECT_TRUE(right.get());
  EXPECT_FALSE(wrong.get());
  EXPECT_FALSE(digest_matches_later(digest_with_one_pass_more("s3cret"), "s3cret").get());
  EXPECT_LT(resident_kib() - before, 16 * 1024) << "KiB still resident after three pieces of 64 MiB work";
}

// Where the user may start no further thread (the process limit), the
// digest work is done in line and gives what it gives on a worker thread.
// A child process of the ordinary user runs it: root has no such limit.
TEST_F(Protect, DigestWorkIsDoneInLineWhenNoThreadCanStart) {
  const std::string stored = password_digest("s3cret");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(test_support::kNobody) != 0 || ::setuid(test_support::kNobody) != 0)) _exit(10);
    const struct rlimit none = {0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
    try {
      std::thread([] {}).join();
      _exit(12);  // a thread could start: nothing would be shown
    } catch (const std::system_error&) {
    }
    try {
      auto made = password_digest_later("s3cret");
      auto right = digest_matches_later(stored, "s3cret");
      auto wrong = digest_matches_later(stored, "other");
      const bool ok = digest_matches(made.get(), "s3cret") && right.get() && !wrong.get();
      _exit(ok ? 0 : 1);
    } catch (...) {
      _exit(13);  // what would end the program
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong results, 13: the work threw, 1x: the set-up failed";
}

namespace {

std::atomic<int> served{0};
void count_serving() { ++served; }

}  // namespace

// Waiting for digest work keeps the windows drawn, as the network waits do:
// the wait comes back to the display's hook (platform/wait) until the work
// is done. Here the work goes on only once the hook has run three times.
TEST_F(Protect, AWaitForDigestWorkServesTheDisplay) {
  const std::string stored = password_digest("s3cret");
  std::atomic<bool> served_meanwhile{false};
  set_worker_start_hook([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (served < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    served_meanwhile = served >= 3;
  });
  platform::wait::install_hook(&count_serving);
  for (int piece = 0; piece < 2; ++piece) {
    served = 0;
    served_meanwhile = false;
    if (piece == 0) {
      EXPECT_TRUE(digest_matches(password_digest_later("s3cret").get(), "s3cret"));
    } else {
      EXPECT_TRUE(digest_matches_later(stored, "s3cret").get());
    }
    EXPECT_TRUE(served_meanwhile) << "piece " << piece;
  }
  platform::wait::install_hook(nullptr);
  set_worker_start_hook({});
}
