#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::shell;
namespace k32 = platform::kernel32;

namespace {

// Stand-ins for xdg-mime and xdg-open: ".txt" files have a program,
// ".none" files a type without one; the opener notes its arguments, one
// per line, then lingers, as a real program would.
const char* kMimeTool = R"(#!/bin/sh
case "$1 $2" in
  "query filetype") case "$3" in *.txt) echo text/plain ;; *) echo application/x-none ;; esac ;;
  "query default") case "$3" in text/plain) echo editor.desktop ;; x-scheme-handler/mailto) echo mail.desktop ;; esac ;;
esac
)";

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.make_folder("c/work");
    tmp.make_folder("bin");
    make_script("bin/mime", kMimeTool);
    make_script("bin/open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + (tmp / "opened.log") +
                                "'.part\nmv '" + (tmp / "opened.log") + "'.part '" + (tmp / "opened.log") +
                                "'\nsleep 2\n");
    set_programs({tmp / "bin/open", tmp / "bin/mime"});
    k32::set_drive_map({{'C', tmp / "c"}});
    ASSERT_TRUE(k32::set_current_directory("C:\\work"));
  }
  void TearDown() override {
    set_programs({});
    k32::set_drive_map({});
  }
  void make_script(const std::string& name, const std::string& body) {
    tmp.write(name, body);
    chmod((tmp / name).c_str(), 0755);
  }
  // What the opener was given, once it has run.
  std::string opened() {
    for (int i = 0; i < 100 && !tmp.exists("opened.log"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return tmp.read("opened.log");
  }
  TempFolder tmp;
};

TEST_F(Shell, OpensWithTheAbsolutePathAndReturnsAtOnce) {
  tmp.write("c/work/notes.txt", "x");
  auto start = std::chrono::steady_clock::now();
  EXPECT_GT(open_file("notes.txt"), 32u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));  // the opener sleeps 2 s
  EXPECT_EQ(opened(), "1\n" + (tmp / "c/work/notes.txt") + "\n");
}

TEST_F(Shell, NamesAreOnlyNames) {
  for (const std::string name : {"-rf.txt", "--help.txt", "a b; touch PWNED; $(touch PWNED2) `touch PWNED3` | & > x.txt"}) {
    std::filesystem::remove(tmp / "opened.log");
    tmp.write("c/work/" + name, "x");
    EXPECT_GT(open_file(name), 32u) << name;
    EXPECT_EQ(opened(), "1\n" + (tmp / "c/work/") + name + "\n");
  }
  for (const char* trap : {"PWNED", "PWNED2", "PWNED3", "c/work/PWNED", "c/work/x.txt", "bin/PWNED"})
    EXPECT_FALSE(tmp.exists(trap)) << trap;
}

TEST_F(Shell, FailuresAsThePlatformReportsThem) {
  tmp.write("c/work/data.none", "x");
  tmp.write("c/work/notes.txt", "x");
  EXPECT_EQ(open_file("missing.txt"), kFileNotFound);
  EXPECT_EQ(open_file("C:\\no\\such\\notes.txt"), kPathNotFound);
  EXPECT_EQ(open_file("Q:\\notes.txt"), kFileNotFound);
  EXPECT_EQ(open_file("data.none"), kNoAssociation);
  set_programs({tmp / "bin/open", tmp / "bin/no-such-tool"});
  EXPECT_EQ(open_file("notes.txt"), kNoAssociation);
  set_programs({tmp / "bin/no-such-opener", tmp / "bin/mime"});
  EXPECT_EQ(open_file("notes.txt"), kNoAssociation);
  EXPECT_FALSE(tmp.exists("opened.log"));
}

TEST_F(Shell, TheRealToolsFindNoProgramInAnEmptyDesktop) {
  // Real xdg-mime, with every desktop database pointed at an empty folder;
  // the opener is a stand-in all the same, in case one is found.
  set_programs({tmp / "bin/open", "xdg-mime"});
  std::string empty = tmp.make_folder("empty");
  for (const char* var : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    setenv(var, empty.c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  unsetenv("DE");
  tmp.write("c/work/notes.txt", "x");
  EXPECT_EQ(open_file("notes.txt"), kNoAssociation);
}

TEST_F(Shell, MailLinks) {
  EXPECT_GT(open_mail_link("mailto: someone@example.org"), 32u);
  EXPECT_EQ(opened(), "1\nmailto:someone@example.org\n");
  EXPECT_EQ(open_mail_link("http://example.org"), kFileNotFound);
  EXPECT_EQ(open_mail_link("mailto: a b"), kFileNotFound);
  EXPECT_EQ(open_mail_link("mailto:"), kFileNotFound);
}

}  // namespace
