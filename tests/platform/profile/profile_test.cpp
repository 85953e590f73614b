#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <tuple>

#include "platform/kernel32/kernel32.h"
#include "support/ordinary_user.h"
#include "temp_folder.h"

using namespace platform::profile;
namespace k32 = platform::kernel32;

namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.make_folder("c/work");
    tmp.write("c/plain.txt", "x");
    k32::set_drive_map({{'C', tmp / "c"}});
    ASSERT_TRUE(k32::set_current_directory("C:\\work"));
  }
  void TearDown() override { k32::set_drive_map({}); }
  std::vector<std::string> names_in(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp / folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder tmp;
};

TEST_F(Profile, ANewFileIsOwnerOnlyAndInTheCurrentDirectory) {
  EXPECT_EQ(get_profile_string("Ftp.Dat", "Option", "Total", "Tarvo_Value"), "Tarvo_Value");
  EXPECT_FALSE(tmp.exists("c/work/Ftp.Dat"));  // reading creates nothing
  ASSERT_TRUE(set_profile_string("Ftp.Dat", "Option", "Total", "1"));
  EXPECT_EQ(tmp.read("c/work/Ftp.Dat"), "[Option]\r\nTotal=1\r\n");
  EXPECT_EQ(tmp.mode("c/work/Ftp.Dat"), 0600u);
  EXPECT_EQ(get_profile_string("C:\\work\\Ftp.Dat", "option", "total", "x"), "1");
  EXPECT_EQ(names_in("c/work"), std::vector<std::string>{"Ftp.Dat"});  // no temporary file left
}

TEST_F(Profile, AnExistingFileKeepsItsModeAndItsOtherBytes) {
  const std::string original = "; keep me\n[Dial]\nPhone = 123 \nodd line \xff\n";
  tmp.write("c/work/Phone.Dat", original);
  chmod((tmp / "c/work/Phone.Dat").c_str(), 0640);
  ASSERT_TRUE(set_profile_string("Phone.Dat", "Dial", "User", "947"));
  EXPECT_EQ(tmp.read("c/work/Phone.Dat"), "; keep me\n[Dial]\nPhone = 123 \nUser=947\nodd line \xff\n");
  EXPECT_EQ(tmp.mode("c/work/Phone.Dat"), 0640u);
  EXPECT_EQ(get_profile_string("Phone.Dat", "DIAL", "phone", ""), "123");
}

TEST_F(Profile, ALinkedFileIsReplacedBehindTheLink) {
  tmp.write("c/real.ini", "[A]\r\nk=1\r\n");
  std::filesystem::create_symlink(tmp / "c/real.ini", tmp / "c/work/link.ini");
  ASSERT_TRUE(set_profile_string("link.ini", "A", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "c/work/link.ini"));
  EXPECT_EQ(tmp.read("c/real.ini"), "[A]\r\nk=2\r\n");
}

// Every INI file the program writes (Ftp.Dat, Phone.Dat, the settings):
// one that is there but cannot be read gives the default for every key,
// and no write rebuilds it from nothing in its place. The unreadable mode
// is tried as an ordinary user (support/ordinary_user.h); a loop of links
// and a pipe cannot be read by root either.
TEST_F(Profile, AFileThatIsThereButCannotBeReadGivesDefaultsAndIsNeverReplaced) {
  const std::string kept = "[Option]\r\nTotal=2\r\n";
  const std::string ini = tmp / "c/work/Ftp.Dat";
  test_support::give_to_ordinary_user(tmp.path());
  test_support::give_to_ordinary_user(tmp / "c");
  test_support::give_to_ordinary_user(tmp / "c/work");
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"mode 0200", [&] {
         tmp.write("c/work/Ftp.Dat", kept);
         test_support::give_to_ordinary_user(ini);
         ::chmod(ini.c_str(), 0200);
       }},
      {"a loop of links", [&] { std::filesystem::create_symlink("Ftp.Dat", ini); }},
      {"a pipe", [&] { ::mkfifo(ini.c_str(), 0600); }},
  };
  const auto state = [&] {
    struct stat st {};
    EXPECT_EQ(::lstat(ini.c_str(), &st), 0);
    return std::tuple(st.st_ino, st.st_mode, st.st_size, st.st_mtim.tv_nsec);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ini);
    c.make();
    const auto before = state();
    test_support::AsOrdinaryUser user;
    EXPECT_EQ(get_profile_string("Ftp.Dat", "Option", "Total", "Tarvo_Value"), "Tarvo_Value");
    EXPECT_FALSE(set_profile_string("Ftp.Dat", "Option", "Total", "3"));
    EXPECT_FALSE(set_native_profile_string(ini, "Option", "DefaultIndex", "1"));
    ProfileFile file("Ftp.Dat");
    EXPECT_EQ(file.value("Option", "Total"), std::nullopt);
    EXPECT_TRUE(file.set_value("Option", "Total", "3"));
    EXPECT_FALSE(file.save());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(names_in("c/work"), std::vector<std::string>{"Ftp.Dat"}) << "nothing is left beside it";
  }
  ::chmod(ini.c_str(), 0600);
}

TEST_F(Profile, FailedWritesChangeNothing) {
  tmp.write("c/work/Ftp.Dat", "[Option]\r\nTotal=1\r\n");
  EXPECT_FALSE(set_profile_string("Ftp.Dat", "Option", "Total", "2\r\n[Evil]\r\nk=v"));
  EXPECT_FALSE(set_profile_string("Ftp.Dat", "Option", "Total", std::string("2\0", 2)));
  EXPECT_EQ(tmp.read("c/work/Ftp.Dat"), "[Option]\r\nTotal=1\r\n");
  // Places where no file can be made, even by root.
  EXPECT_FALSE(set_profile_string("C:\\plain.txt\\Ftp.Dat", "Option", "Total", "1"));
  EXPECT_FALSE(set_profile_string("C:\\missing\\Ftp.Dat", "Option", "Total", "1"));
  EXPECT_FALSE(set_profile_string("Q:\\Ftp.Dat", "Option", "Total", "1"));
  EXPECT_FALSE(set_profile_string("C:\\work", "Option", "Total", "1"));  // a folder
  EXPECT_EQ(get_profile_string("C:\\work", "Option", "Total", "d"), "d");
}

TEST_F(Profile, NativeFilesForTheProgramsOwnSettings) {
  std::string file = tmp / "settings.ini";
  ASSERT_TRUE(set_native_profile_string(file, "Drives", "C", "/"));
  ASSERT_TRUE(set_native_profile_string(file, "Drives", "D", "/mnt/d"));
  EXPECT_EQ(get_native_profile_string(file, "drives", "d", ""), "/mnt/d");
  auto drives = native_profile_section(file, "Drives");
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[1].first, "D");
  EXPECT_TRUE(native_profile_section(tmp / "missing.ini", "Drives").empty());
}

}  // namespace
