// Which links the program follows: the kernel's protected-links rule, at
// every link of a chain, whether or not the kernel's own rule is on.
#include "platform/files/followed_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using platform::files::followed_path;
using test_support::TempDir;

namespace {

constexpr uid_t kSomeoneElse = 65533;

TEST(FollowedLinks, NamesThatAreNoLinksAndChainsOfOwnLinks) {
  TempDir dir;
  test_support::write_file(dir / "real", "x");
  fs::create_symlink("real", dir / "relative");
  fs::create_symlink(dir / "relative", dir / "chain");
  fs::create_symlink("nowhere", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  EXPECT_EQ(followed_path((dir / "real").string()), (dir / "real").string());
  EXPECT_EQ(followed_path((dir / "missing").string()), (dir / "missing").string());
  EXPECT_EQ(followed_path((dir / "relative").string()), (dir / "real").string());
  EXPECT_EQ(followed_path((dir / "chain").string()), (dir / "real").string());
  EXPECT_EQ(followed_path((dir / "dangling").string()), (dir / "nowhere").string()) << "a new file is made there";
  EXPECT_EQ(followed_path((dir / "loop").string()), std::nullopt);
  EXPECT_EQ(errno, ELOOP);
}

// The rule is checked at each link: an own link that leads to one planted
// by someone else in a sticky folder everyone may write to goes no further.
TEST(FollowedLinks, SomeoneElsesLinkInASharedStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by other users can only be made as root";
  TempDir mine, shared;
  test_support::give_to_ordinary_user(mine.path());
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  test_support::write_file(mine / "notes", "x");
  const auto link = [](const fs::path& target, const fs::path& at, uid_t owner) {
    fs::create_symlink(target, at);
    EXPECT_EQ(::lchown(at.c_str(), owner, owner), 0);
  };
  link(mine / "notes", shared / "planted", kSomeoneElse);
  link(mine / "notes", shared / "own", test_support::ordinary_user());
  link(mine / "notes", shared / "the folder owner's", 0);
  link(shared / "planted", mine / "to planted", test_support::ordinary_user());
  const auto as_person = [](const fs::path& path) {
    test_support::AsOrdinaryUser person;
    return followed_path(path.string());
  };
  EXPECT_EQ(as_person(shared / "planted"), std::nullopt);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(as_person(mine / "to planted"), std::nullopt);
  EXPECT_EQ(as_person(shared / "own"), (mine / "notes").string());
  EXPECT_EQ(as_person(shared / "the folder owner's"), (mine / "notes").string());
  for (const mode_t unshared : {0777, 01775}) {
    ASSERT_EQ(::chmod(shared.path().c_str(), unshared), 0);
    EXPECT_EQ(as_person(shared / "planted"), (mine / "notes").string()) << std::oct << unshared;
  }
}

}  // namespace
