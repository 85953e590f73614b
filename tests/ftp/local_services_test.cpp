#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ftp/nvo_ftp.h"
#include "ftp/uo_ftp.h"
#include "in_temp_folder.h"
#include "platform/kernel32/kernel32.h"
#include "platform/shell/shell.h"

using ftp::nvo_ftp;
using test_support::write_file;

class LocalServices : public InTempFolder {};

TEST_F(LocalServices, CurrentDirectoryIsOneForEveryWindow) {
  nvo_ftp one, two;
  std::filesystem::create_directories(dir_ / "sub dir" / "深");
  EXPECT_EQ(one.uf_getcurrentdir(), folder_);
  ASSERT_TRUE(one.uf_setcurrentdir(folder_ + "\\sub dir\\深"));
  EXPECT_EQ(two.uf_getcurrentdir(), folder_ + "\\sub dir\\深");
  EXPECT_FALSE(two.uf_setcurrentdir(folder_ + "\\missing"));
  EXPECT_EQ(one.uf_getcurrentdir(), folder_ + "\\sub dir\\深");
  ASSERT_TRUE(one.uf_setcurrentdir("C:\\"));
  EXPECT_EQ(two.uf_getcurrentdir(), "C:\\");
}

TEST_F(LocalServices, DeepFoldersHaveNoLengthLimit) {
  nvo_ftp n_ftp;
  std::filesystem::path deep = dir_.path();
  for (int i = 0; i < 30; ++i) deep /= "folder-with-a-long-name-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  std::string windows = platform::kernel32::windows_path(deep.string()).value();
  ASSERT_GT(windows.size(), 300u);
  ASSERT_TRUE(n_ftp.uf_setcurrentdir(windows));
  EXPECT_EQ(n_ftp.uf_getcurrentdir(), windows);
}

TEST_F(LocalServices, DriveTypesAndDeletes) {
  nvo_ftp n_ftp;
  platform::kernel32::set_mount_table("/dev/sda1 / ext4 rw 0 0\n");  // not the machine's own
  EXPECT_EQ(n_ftp.uf_getdrivetype("C:\\"), 3);
  EXPECT_EQ(n_ftp.uf_getdrivetype("Q:\\"), 1);
  platform::kernel32::set_mount_table(std::nullopt);

  write_file(dir_ / "a.txt", "x");
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_TRUE(n_ftp.uf_deletefile(folder_ + "\\a.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
  EXPECT_FALSE(n_ftp.uf_deletefile(folder_ + "\\a.txt"));
  EXPECT_FALSE(n_ftp.uf_deletefile(folder_ + "\\folder"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder"));
}

TEST_F(LocalServices, OpeningAFileFollowsTheShellsResult) {
  // Stand-ins for the desktop's programs: the opener records its argument,
  // the type tool knows a program for .txt only.
  write_file(dir_ / "opener", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  write_file(dir_ / "mime",
             "#!/bin/sh\ncase \"$2$3\" in filetype*.txt) echo text/plain;; filetype*) echo application/x-unknown;;"
             " defaulttext/plain) echo editor.desktop;; esac\n");
  std::filesystem::permissions(dir_ / "opener", std::filesystem::perms::owner_all);
  std::filesystem::permissions(dir_ / "mime", std::filesystem::perms::owner_all);
  auto saved = platform::shell::programs();
  platform::shell::set_programs({(dir_ / "opener").string(), (dir_ / "mime").string()});

  nvo_ftp n_ftp;
  write_file(dir_ / "-n notes; rm x.txt", "hello");
  write_file(dir_ / "data.unknownext", "?");
  EXPECT_FALSE(n_ftp.uf_actionfile(1, "missing.txt"));
  EXPECT_FALSE(n_ftp.uf_actionfile(1, "data.unknownext"));
  EXPECT_TRUE(n_ftp.uf_actionfile(1, "-n notes; rm x.txt"));
  for (int i = 0; i < 200 && !std::filesystem::exists(dir_ / "opened"); ++i) ::usleep(10000);
  EXPECT_EQ(test_support::read_file(dir_ / "opened"), (dir_ / "-n notes; rm x.txt").string());
  platform::shell::set_programs(saved);
}

TEST(UoFtp, OnePictureOfTheObjectsOwnSize) {
  platform::runtime::Design design;
  design.name = "uo_1";
  design.x = 457;
  design.y = 820;
  design.visible = false;
  ftp::uo_ftp uo_1(design);
  EXPECT_EQ(uo_1.width(), 178);
  EXPECT_EQ(uo_1.height(), 156);
  ASSERT_EQ(uo_1.controls().size(), 1u);
  EXPECT_EQ(uo_1.p_1().name(), "p_1");
  EXPECT_EQ(uo_1.p_1().picture_name(), "ftp.bmp");
  EXPECT_EQ(uo_1.p_1().width(), 165);
  EXPECT_EQ(uo_1.p_1().height(), 144);
  EXPECT_TRUE(uo_1.connectftp("a", "b", 1));
}
