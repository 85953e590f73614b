#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::kernel32;

namespace {

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    c = tmp.make_folder("c");
    d = tmp.make_folder("d");
    share = tmp.make_folder("share");
    tmp.make_folder("c/work/sub");
    set_drive_map({{'C', c}, {'d', d + "/"}});
    set_share_map({{"\\\\fileserver\\ftp", share}});
    ASSERT_TRUE(set_current_directory("C:\\work"));
  }
  void TearDown() override {
    set_share_map({});
    set_drive_map({});
  }
  TempFolder tmp;
  std::string c, d, share;
};

TEST_F(Paths, WindowsNamesTranslateThroughTheDriveMap) {
  struct Case {
    const char* windows;
    std::string native;  // empty: no translation
  } cases[] = {
      {"C:\\a\\b", c + "/a/b"},
      {"c:/a/b", c + "/a/b"},
      {"C:\\", c},
      {"C:", c + "/work"},  // drive-relative: the current directory on C:
      {"C:x", c + "/work/x"},
      {"D:x", d + "/x"},  // another drive: from its root
      {"D:\\", d},
      {"\\x\\y", c + "/x/y"},
      {"Ftp.Dat", c + "/work/Ftp.Dat"},
      {".\\sub\\.\\f", c + "/work/sub/f"},
      {"..\\..\\..\\y", c + "/y"},
      {"C:\\a\\..\\..\\..\\etc\\passwd", c + "/etc/passwd"},
      {"C:\\a\\\\b\\", c + "/a/b"},
      {"\\\\fileserver\\ftp\\123", share + "/123"},
      {"\\\\FILESERVER\\FTP", share},
      {"\\\\fileserver\\ftp\\..\\..\\x", share + "/x"},
      {"\\\\otherhost\\ftp\\x", ""},
      {"\\\\fileserver", ""},
      {"E:\\x", ""},
      {"", ""},
  };
  for (const auto& k : cases) {
    auto got = native_path(k.windows);
    if (k.native.empty())
      EXPECT_FALSE(got) << k.windows << " -> " << got.value_or("");
    else
      EXPECT_EQ(got.value_or("(none)"), k.native) << k.windows;
  }
  EXPECT_FALSE(native_path(std::string_view("C:\\a\0b", 6)));
  EXPECT_FALSE(native_path("C:\\\xff\xfe"));
}

TEST_F(Paths, FullPathNormalisesWithoutTouchingTheDisk) {
  EXPECT_EQ(full_path("c:/No/Such/../Folder/"), "C:\\No\\Folder");
  EXPECT_EQ(full_path("..\\.."), "C:\\");
  EXPECT_EQ(full_path("sub"), "C:\\work\\sub");
  EXPECT_EQ(full_path("d:"), "D:\\");
  EXPECT_EQ(full_path("\\\\fileserver\\ftp\\a"), "\\\\fileserver\\ftp\\a");
}

TEST_F(Paths, NativeFoldersShowAsTheMostSpecificDrive) {
  set_drive_map({{'C', "/"}, {'D', d}});
  EXPECT_EQ(windows_path(d + "/x/y"), "D:\\x\\y");
  EXPECT_EQ(windows_path(d), "D:\\");
  std::string c_as_windows = "C:" + c;
  std::replace(c_as_windows.begin(), c_as_windows.end(), '/', '\\');
  EXPECT_EQ(windows_path(c + "//work/"), c_as_windows + "\\work");
  EXPECT_EQ(windows_path("/"), "C:\\");
  EXPECT_FALSE(windows_path("relative/name"));
  EXPECT_FALSE(windows_path("/a\\b"));  // a Windows path cannot name it

  set_drive_map({{'C', c}});
  EXPECT_FALSE(windows_path("/usr"));  // outside every mapped folder
  EXPECT_EQ(windows_path(share + "/q"), "\\\\fileserver\\ftp\\q");
}

TEST_F(Paths, CIsTheRootFolderUnlessMapped) {
  set_drive_map({});
  EXPECT_EQ(drive_folder('c'), "/");
  EXPECT_FALSE(drive_folder('D'));
  EXPECT_EQ(native_path("C:\\usr\\bin"), "/usr/bin");
  set_drive_map({{'x', "relative/folder"}, {'?', "/tmp"}});
  EXPECT_EQ(drive_map().size(), 1u);
}

}  // namespace
