#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::settings;
namespace k32 = platform::kernel32;

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    use_file("");
    clear_overrides();
    unsetenv("FTPWIN_SETTINGS");
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    setenv("HOME", (tmp / "home").c_str(), 1);
  }
  void TearDown() override {
    use_file("");
    clear_overrides();
    k32::set_drive_map({});
    k32::set_share_map({});
  }
  TempFolder tmp;
};

TEST_F(Settings, TheFileIsFoundWhereTheEnvironmentSays) {
  EXPECT_EQ(file_path(), tmp / "config/ftpwin/settings.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(file_path(), tmp / "home/.config/ftpwin/settings.ini");
  setenv("FTPWIN_SETTINGS", (tmp / "mine.ini").c_str(), 1);
  EXPECT_EQ(file_path(), tmp / "mine.ini");
  use_file(tmp / "test.ini");
  EXPECT_EQ(file_path(), tmp / "test.ini");
}

TEST_F(Settings, DefaultsWithoutAFile) {
  EXPECT_EQ(preset_user_name(), "ftp");
  EXPECT_EQ(preset_password(), "qvn19970305");
  EXPECT_EQ(share_host(), "127.0.0.1");
  EXPECT_TRUE(share_map().empty());
  EXPECT_EQ(dialup_phone(), "");
  EXPECT_EQ(drive_map(), (std::map<char, std::string>{{'C', "/"}}));
  EXPECT_EQ(connect_timeout_seconds(), 15);
  EXPECT_EQ(reply_timeout_seconds(), 30);
  EXPECT_EQ(data_timeout_seconds(), 60);
  EXPECT_FALSE(passive_mode());
  EXPECT_EQ(server_code_page(), "");
  EXPECT_FALSE(tmp.exists("config"));  // reading writes nothing
}

TEST_F(Settings, ValuesFromTheFile) {
  tmp.write("s.ini",
            "[Credentials]\r\nUserName=operator\r\nPassWord=secret\r\n"
            "[FolderCreation]\r\nShareHost=fileserver\r\n"
            "[Shares]\r\nfileserver\\ftp=/srv/ftp\r\n"
            "[Drives]\r\nC=/home/op\r\nd:=/mnt/data\r\nE=relative\r\nFF=/x\r\n"
            "[Dialup]\r\nPhone=16300\r\n"
            "[Ftp]\r\nConnectTimeout=5\r\nReplyTimeout=0\r\nDataTimeout=abc\r\nPassive=Yes\r\n"
            "ServerCodePage= GB18030 \r\n");
  use_file(tmp / "s.ini");
  EXPECT_EQ(preset_user_name(), "operator");
  EXPECT_EQ(preset_password(), "secret");
  EXPECT_EQ(share_host(), "fileserver");
  EXPECT_EQ(share_map(), (std::map<std::string, std::string>{{"fileserver\\ftp", "/srv/ftp"}}));
  EXPECT_EQ(drive_map(), (std::map<char, std::string>{{'C', "/home/op"}, {'D', "/mnt/data"}}));
  EXPECT_EQ(dialup_phone(), "16300");
  EXPECT_EQ(connect_timeout_seconds(), 5);
  EXPECT_EQ(reply_timeout_seconds(), 30);
  EXPECT_EQ(data_timeout_seconds(), 60);
  EXPECT_TRUE(passive_mode());
  EXPECT_EQ(server_code_page(), "GB18030");

  // Overrides sit above the file, map sections included.
  set_override("credentials", "username", "tester");
  set_override("Drives", "D", "/tmp");
  set_override("Drives", "Z", "/zz");
  EXPECT_EQ(preset_user_name(), "tester");
  EXPECT_EQ(drive_map(), (std::map<char, std::string>{{'C', "/home/op"}, {'D', "/tmp"}, {'Z', "/zz"}}));
  clear_overrides();
  EXPECT_EQ(preset_user_name(), "operator");
}

// The command is run without a shell: words at blanks and tabs, double
// quotes group, nothing else is special.
TEST_F(Settings, TheNewEntryCommandIsSplitIntoWords) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string value;
    Words words;
  } cases[] = {
      {"", {}},
      {"/usr/bin/x-terminal-emulator -e pppconfig", {"/usr/bin/x-terminal-emulator", "-e", "pppconfig"}},
      {"  a   b  ", {"a", "b"}},
      {"a\tb\t", {"a", "b"}},
      {"\"/opt/my tools/cfg\" --new", {"/opt/my tools/cfg", "--new"}},
      {"a\t\"x\ty\" b", {"a", "x\ty", "b"}},
      {"a \"\" b", {"a", "", "b"}},
      {"x\"y z\"w", {"xy zw"}},
      {"a $(id) ;b|c", {"a", "$(id)", ";b|c"}},
  };
  for (const Case& c : cases) {
    set_override("Dialup", "NewEntryCommand", c.value);
    EXPECT_EQ(dialup_new_entry_command(), c.words) << c.value;
  }
}

TEST_F(Settings, StoringCreatesAnOwnerOnlyFile) {
  ASSERT_TRUE(store("Ftp", "Passive", "1"));
  EXPECT_EQ(tmp.read("config/ftpwin/settings.ini"), "[Ftp]\r\nPassive=1\r\n");
  EXPECT_EQ(tmp.mode("config/ftpwin/settings.ini"), 0600u);
  EXPECT_EQ(tmp.mode("config/ftpwin"), 0700u);
  EXPECT_TRUE(passive_mode());
  EXPECT_FALSE(store("Ftp", "Passive", "1\r\n[Drives]\r\nC=/etc"));
  EXPECT_EQ(drive_map().at('C'), "/");
}

TEST_F(Settings, TheMapsReachTheFileSystemLayer) {
  std::string data = tmp.make_folder("data");
  std::string share = tmp.make_folder("share");
  set_override("Drives", "D", data);
  set_override("Shares", "\\\\fileserver\\ftp", share);
  apply_to_platform();
  EXPECT_EQ(k32::native_path("D:\\x"), data + "/x");
  EXPECT_EQ(k32::native_path("C:\\x"), "/x");
  EXPECT_EQ(k32::native_path("\\\\" + share_host() + "\\ftp\\123"), std::nullopt);  // another host
  EXPECT_EQ(k32::native_path("\\\\fileserver\\ftp\\123"), share + "/123");
}

}  // namespace
