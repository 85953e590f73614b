// Files written whole, then named: what a folder shows before, during and
// after, on unnamed files and as on a file system without them.
#include "platform/files/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform::files;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A close that fails, as one may on some file systems when a delayed
// write error shows only at the end: for the one descriptor a test names,
// this program's close() reports EIO (the descriptor is closed all the
// same, as Linux does).
namespace {
std::atomic<int> failing_close_fd{-1};
}  // namespace

extern "C" int close(int fd) {
  const int result = static_cast<int>(::syscall(SYS_close, fd));
  if (fd >= 0 && failing_close_fd.compare_exchange_strong(fd, -1)) {
    errno = EIO;
    return -1;
  }
  return result;
}

namespace {

using Names = std::vector<std::string>;

class NewFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { test_hooks::use_unnamed_files(GetParam()); }
  void TearDown() override { test_hooks::use_unnamed_files(true); }
  Names names() const {
    Names out;
    for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string in(const std::string& name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

}  // namespace

TEST_P(NewFileTest, KeepExistingRefusesATakenNameAndReplaceTakesItsPlace) {
  write_file(dir_ / "taken", "theirs");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  for (const char* name : {"taken", "dangling"}) {
    auto file = NewFile::create(dir_.path(), Content::refetchable);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("ours"));
    EXPECT_FALSE(file->commit(in(name), Naming::keep_existing)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(read_file(dir_ / "taken"), "theirs");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(names(), (Names{"dangling", "taken"})) << "nothing of ours is left";

  ASSERT_TRUE(write_whole_file(in("taken"), "ours", Content::person_data, Naming::replace, 0600));
  ASSERT_TRUE(write_whole_file(in("new"), "mine", Content::person_data, Naming::keep_existing, 0600));
  EXPECT_EQ(read_file(dir_ / "taken"), "ours");
  EXPECT_EQ(read_file(dir_ / "new"), "mine");
  struct stat st{};
  ASSERT_EQ(::stat(in("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names(), (Names{"dangling", "new", "taken"}));
}

TEST_P(NewFileTest, AFileNotCommittedLeavesNothing) {
  {
    auto file = NewFile::create(dir_.path(), Content::refetchable);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(std::string(100000, 'p')));
    const Names meanwhile = names();
    if (GetParam()) {
      EXPECT_EQ(meanwhile, Names{}) << "no name at all while it is written";
    } else {
      ASSERT_EQ(meanwhile.size(), 1u);
      EXPECT_TRUE(meanwhile[0].starts_with(".ftpw-")) << meanwhile[0];
    }
  }
  EXPECT_EQ(names(), Names{});
  // A name that cannot be given (its folder is missing) leaves nothing either.
  auto file = NewFile::create(dir_.path(), Content::person_data);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->commit(in("missing/x"), Naming::replace));
  EXPECT_FALSE(NewFile::create(in("missing"), Content::person_data));
  EXPECT_EQ(names(), Names{});
}

// Once the new file has taken the name, a failed close is reported but
// the name is left: the old file is gone by then, and the name may be
// another writer's already. Before that, the old file stays.
TEST_P(NewFileTest, AFailedCloseNeverLosesBothFiles) {
  for (const Naming naming : {Naming::replace, Naming::keep_existing}) {
    const bool replace = naming == Naming::replace;
    SCOPED_TRACE(replace ? "replace" : "keep existing");
    fs::remove(dir_ / "Ftp.Dat");
    if (replace) write_file(dir_ / "Ftp.Dat", "old");
    auto file = NewFile::create(dir_.path(), Content::person_data, 0600);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("new"));
    failing_close_fd = file->fd();
    EXPECT_FALSE(file->commit(in("Ftp.Dat"), naming));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(failing_close_fd, -1) << "the close was tried";
    file.reset();
    if (GetParam()) {
      EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "new");
      EXPECT_EQ(names(), Names{"Ftp.Dat"});
    } else {
      // Closed before it is named: the name was never taken.
      EXPECT_EQ(names(), replace ? Names{"Ftp.Dat"} : Names{});
      EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), replace ? "old" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, NewFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UnnamedFiles" : "WithoutUnnamedFiles"; });
