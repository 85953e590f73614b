#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::kernel32;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    c = tmp.make_folder("c");
    tmp.make_folder("c/work/folder");
    tmp.write("c/work/plain.txt", "x");
    set_drive_map({{'C', c}, {'M', tmp / "missing"}});
    set_share_map({{"host\\ftp", tmp.make_folder("share")}});
    ASSERT_TRUE(set_current_directory("C:\\work"));
  }
  void TearDown() override {
    set_mount_table(std::nullopt);
    set_share_map({});
    set_drive_map({});
  }
  TempFolder tmp;
  std::string c;
};

TEST_F(Files, DriveTypesOfTheLetters) {
  EXPECT_EQ(get_drive_type("Q:\\"), kDriveNoRootDir);  // not mapped
  EXPECT_EQ(get_drive_type("M:\\"), kDriveNoRootDir);  // mapped to a missing folder
  EXPECT_EQ(get_drive_type("nonsense"), kDriveNoRootDir);
  // The machine's own table may put a temporary folder on any kind of
  // disk; this one puts everything on a fixed one.
  set_mount_table("/dev/sda1 / ext4 rw 0 0\n");
  for (const char* root : {"C:\\", "c:", "C:/"}) EXPECT_EQ(get_drive_type(root), kDriveFixed) << root;
  int listed = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    uint32_t type = get_drive_type(std::string{letter, ':', '\\'});
    if (type != kDriveUnknown && type != kDriveNoRootDir) ++listed;
  }
  EXPECT_EQ(listed, 1);
}

TEST_F(Files, DeleteRemovesFilesOnly) {
  EXPECT_TRUE(delete_file("plain.txt"));
  EXPECT_FALSE(tmp.exists("c/work/plain.txt"));
  EXPECT_FALSE(delete_file("plain.txt"));  // gone already

  EXPECT_FALSE(delete_file("folder"));
  EXPECT_FALSE(delete_file("C:\\work\\folder\\"));
  EXPECT_TRUE(tmp.exists("c/work/folder"));

  // Read-only for the platform means no write permission for this user,
  // which holds for root as well.
  tmp.write("c/work/locked.txt", "keep");
  chmod((tmp / "c/work/locked.txt").c_str(), 0444);
  EXPECT_FALSE(delete_file("C:\\work\\locked.txt"));
  EXPECT_TRUE(tmp.exists("c/work/locked.txt"));

  // A link to a folder is removed itself, never the folder behind it.
  std::filesystem::create_directory_symlink(tmp / "c/work/folder", tmp / "c/work/link");
  EXPECT_TRUE(delete_file("link"));
  EXPECT_TRUE(tmp.exists("c/work/folder"));
}

TEST_F(Files, CreateDirectoryMakesOneFolder) {
  EXPECT_TRUE(create_directory("C:\\work\\new"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "c/work/new"));
  EXPECT_FALSE(create_directory("new"));  // exists
  EXPECT_FALSE(create_directory("a\\b"));  // parent missing
  EXPECT_FALSE(create_directory("Q:\\x"));
  EXPECT_TRUE(create_directory("\\\\HOST\\ftp\\123"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "share/123"));
  EXPECT_FALSE(create_directory("\\\\host\\ftp\\123"));
}

TEST_F(Files, OpenForAppendCreatesAnOwnerOnlyFile) {
  EXPECT_FALSE(file_exists("Ftp.Dat"));
  EXPECT_FALSE(file_exists("folder"));
  EXPECT_TRUE(file_exists("plain.txt"));

  int number = file_open_append("Ftp.Dat");
  ASSERT_GT(number, 0);
  EXPECT_TRUE(file_exists("Ftp.Dat"));
  EXPECT_EQ(tmp.mode("c/work/Ftp.Dat"), 0600u);
  EXPECT_EQ(file_open_append("Ftp.Dat"), -1);  // other writers are locked out
  EXPECT_EQ(file_close(number), 1);
  EXPECT_EQ(file_close(number), -1);
  int again = file_open_append("plain.txt");
  ASSERT_GT(again, 0);
  EXPECT_EQ(file_close(again), 1);
  EXPECT_EQ(tmp.read("c/work/plain.txt"), "x");  // appending changes nothing by itself
}

TEST_F(Files, OpenFailsWhereNoFileCanBeCreated) {
  // Root ignores permission bits, so these places fail for everyone.
  for (const char* where : {"plain.txt\\Ftp.Dat", "C:\\no\\such\\Ftp.Dat", "folder", "Q:\\Ftp.Dat"})
    EXPECT_EQ(file_open_append(where), -1) << where;
}

}  // namespace
