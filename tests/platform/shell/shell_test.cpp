#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string_view>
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

// Whether PATH holds an executable program of that name.
bool on_path(const std::string& name) {
  const char* path = getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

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

// The real xdg-mime, with every desktop database pointed at a folder of the
// test's own: without a default program nothing opens; once the folder names
// one for text, a text file opens (the opener is a stand-in all the same)
// and a file of another type still does not.
TEST_F(Shell, TheRealToolsFollowTheDesktopsDefaults) {
  if (!on_path("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed (scripts/install-deps.sh installs it)";
  if (!on_path("file")) GTEST_SKIP() << "file, which xdg-mime asks for a file's type, is not installed";
  set_programs({tmp / "bin/open", "xdg-mime"});
  const std::string desktop = tmp.make_folder("desktop");
  for (const char* var : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    setenv(var, desktop.c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  unsetenv("DE");
  tmp.write("c/work/notes.txt", "plain words\n");
  tmp.write("c/work/data.bin", std::string("\x7f\x00\x01\x02\xff\xfe", 6));
  EXPECT_EQ(open_file("notes.txt"), kNoAssociation);
  EXPECT_FALSE(tmp.exists("opened.log"));

  tmp.make_folder("desktop/applications");
  tmp.write("desktop/applications/defaults.list", "[Default Applications]\ntext/plain=editor.desktop\n");
  EXPECT_EQ(open_file("data.bin"), kNoAssociation);
  EXPECT_GT(open_file("notes.txt"), 32u);
  EXPECT_EQ(opened(), "1\n" + (tmp / "c/work/notes.txt") + "\n");
}

TEST_F(Shell, MailLinks) {
  EXPECT_GT(open_mail_link("mailto: someone@example.org"), 32u);
  EXPECT_EQ(opened(), "1\nmailto:someone@example.org\n");
  EXPECT_EQ(open_mail_link("http://example.org"), kFileNotFound);
  EXPECT_EQ(open_mail_link("mailto: a b"), kFileNotFound);
  EXPECT_EQ(open_mail_link("mailto:"), kFileNotFound);
}

}  // namespace
