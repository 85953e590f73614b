#include "platform/protect/protect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(Protect, ADigestAskingForMoreWorkThanOursIsRefusedAtOnce) {
  std::string a = password_digest("qvn19970305");
  std::size_t t = a.find(",t=");
  ASSERT_NE(t, std::string::npos);
  std::string dear = a.substr(0, t) + ",t=4000000000" + a.substr(a.find(',', t + 1));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(digest_matches(dear, "qvn19970305"));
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
  EXPECT_FALSE(digest_matches_later("$argon2id$v=19$m=1048576,t=50,p=1$c2FsdHNhbHQ$aGFzaA", "s3cret").get());
  EXPECT_LT(resident_kib() - before, 16 * 1024) << "KiB still resident after three pieces of 64 MiB work";
}
