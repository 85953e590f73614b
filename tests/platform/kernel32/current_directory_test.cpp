#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::kernel32;

namespace {

std::string native_cwd() {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? cwd.get() : "";
}

class CurrentDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    c = tmp.make_folder("c");
    tmp.make_folder("c/work/sub");
    tmp.write("c/work/plain.txt", "x");
    set_drive_map({{'C', c}});
    ASSERT_TRUE(set_current_directory("C:\\"));
  }
  void TearDown() override { set_drive_map({}); }
  TempFolder tmp;
  std::string c;
};

TEST_F(CurrentDirectory, IsOneValueForTheWholeProcess) {
  EXPECT_EQ(get_current_directory(), "C:\\");
  ASSERT_TRUE(set_current_directory("work"));
  EXPECT_EQ(get_current_directory(), "C:\\work");
  EXPECT_EQ(native_cwd(), c + "/work");

  // Another window (here: another thread) sees and moves the same folder.
  std::optional<std::string> seen;
  std::thread([&] {
    seen = get_current_directory();
    set_current_directory("sub");
  }).join();
  EXPECT_EQ(seen, "C:\\work");
  EXPECT_EQ(get_current_directory(), "C:\\work\\sub");

  // Names without a folder are found and created there.
  std::fclose(std::fopen("Ftp.Dat", "w"));
  EXPECT_TRUE(tmp.exists("c/work/sub/Ftp.Dat"));
  EXPECT_TRUE(file_exists("Ftp.Dat"));
}

TEST_F(CurrentDirectory, AFailedChangeKeepsTheOldFolder) {
  ASSERT_TRUE(set_current_directory("C:\\work"));
  for (const char* bad : {"C:\\no\\such", "plain.txt", "E:\\", "", "\\\\host\\share"}) {
    EXPECT_FALSE(set_current_directory(bad)) << bad;
    EXPECT_EQ(get_current_directory(), "C:\\work") << bad;
    EXPECT_EQ(native_cwd(), c + "/work") << bad;
  }
  EXPECT_TRUE(set_current_directory("..\\..\\.."));  // stops at the root
  EXPECT_EQ(get_current_directory(), "C:\\");
}

TEST_F(CurrentDirectory, DeepFoldersHaveNoLengthLimit) {
  std::string windows = "C:\\";
  std::string native = c;
  for (int i = 0; i < 30; ++i) {
    std::string name = "folder-level-" + std::to_string(i) + "-xxxxxxx";
    windows += (i ? "\\" : "") + name;
    native += "/" + name;
  }
  std::filesystem::create_directories(native);
  std::ofstream(native + "/deep.txt") << "deep";
  ASSERT_GT(windows.size(), 600u);

  ASSERT_TRUE(set_current_directory(windows));
  EXPECT_EQ(get_current_directory(), windows);
  EXPECT_EQ(native_cwd(), native);
  FindData data;
  uint32_t handle = find_first_file("deep.txt", data);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(data.name, "deep.txt");
  find_close(handle);
}

TEST_F(CurrentDirectory, ComesFromTheNativeFolderAfterTheMapChanges) {
  ASSERT_TRUE(set_current_directory("C:\\work"));
  set_drive_map({{'C', "/"}, {'W', c + "/work"}});
  EXPECT_EQ(get_current_directory(), "W:\\");
  set_drive_map({{'C', tmp.make_folder("elsewhere")}});
  EXPECT_FALSE(get_current_directory());  // outside every drive
  EXPECT_FALSE(native_path("relative.txt"));
  EXPECT_TRUE(native_path("C:\\absolute.txt"));
}

}  // namespace
