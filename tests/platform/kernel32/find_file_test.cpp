#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::kernel32;

namespace {

std::vector<std::string> names_of(std::string_view mask) {
  std::vector<std::string> names;
  FindData data;
  uint32_t handle = find_first_file(mask, data);
  if (handle == 0) return names;
  do names.push_back(data.name);
  while (find_next_file(handle, data));
  find_close(handle);
  return names;
}

std::map<std::string, FindData> entries_of(std::string_view mask) {
  std::map<std::string, FindData> entries;
  FindData data;
  uint32_t handle = find_first_file(mask, data);
  if (handle == 0) return entries;
  do entries[data.name] = data;
  while (find_next_file(handle, data));
  find_close(handle);
  return entries;
}

using Names = std::vector<std::string>;

// The one table of the mask rules (the FTP side's masks use them too).
TEST(Masks, WindowsWildcards) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      // "*.*" and "*" match every name, with or without a dot.
      {"*.*", "readme", true},    {"*.*", "a.txt", true},      {"*.*", ".hidden", true},
      {"*.*", "..", true},        {"*", "readme", true},       {"*", "a.b.c", true},
      {"READ*.*", "README", true},
      // Letters A-Z without case, other characters as they are.
      {"*.txt", "A.TXT", true},   {"*.TXT", "a.txt", true},    {"ReadMe", "README", true},
      {"É*", "é.txt", false},     {"a.txt", "a.txt", true},    {"a.txt ", "a.txt", false},
      // Extensions: the whole of the name's, no more and no less.
      {"*.txt", "a.txt.bak", false}, {"*.gz", "x.tar.gz", true}, {"*.doc", "a.txt", false},
      {"*.tx", "a.txt", false},   {"*.t", "a.txt", false},     {"a.tx", "a.txt", false},
      {"*.txt", "a.tx", false},   {"*.t*", "a.txt", true},     {"*.??", "a.txt", false},
      {"*.???", "a.txt", true},   {"*.????", "a.txt", false},
      // "?" is one character, a whole UTF-8 sequence; a stray byte is one too.
      {"?.txt", "a.txt", true},   {"?.txt", "ab.txt", false},  {"?.txt", "文.txt", true},
      {"??.txt", "文件.txt", true}, {"a?c", "abc", true},      {"a?c", "ac", false},
      {"?", "\xff", true},        {"??", "\xe6\x96", true},
      {"*?*?*?*?", "abc", false}, {"*?*?*?", "abc", true},
      // "*" takes any run, also an empty one, and gives back what a later part needs.
      {"a*c", "ac", true},        {"a*b*c", "aXbYbZc", true},  {"a*b*c", "aXbY", false},
      {"a*b*c", "aXbXc", true},   {"x*z", "x.tar.gz", true},   {"*ab", "aab", true},
      {"*a", "aaa", true},        {"a*a", "a", false},         {"**", "abc", true},
      {"文件*", "文件一.txt", true},
      // A trailing ".*" also stands for no extension at all.
      {"x.*", "x", true},         {"x.*", "x.y", true},        {"x.*", "x.", true},
      {"x.*", "xy", false},       {"x.*", ".x", false},
      // ...only for a name without one: "b.a" has the extension "a".
      {"*a.*", "ba", true},       {"*a.*", "b.a", false},      {"*a.*", "a.b", true},
      // An empty mask matches nothing here (the FTP side lists everything for it).
      {"", "a", false},
  };
  for (const auto& k : cases) EXPECT_EQ(mask_matches(k.mask, k.name), k.matches) << k.mask << " " << k.name;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    c = tmp.make_folder("c");
    tmp.make_folder("c/work/sub");
    tmp.make_folder("c/work/.config");
    tmp.write("c/work/a.txt", "12345");
    tmp.write("c/work/B.TXT", "");
    tmp.write("c/work/readme", "r");
    tmp.write("c/work/.profile", "");
    tmp.write("c/work/ro.dat", "");
    chmod((tmp / "c/work/ro.dat").c_str(), 0444);
    tmp.write("c/top.txt", "");
    set_drive_map({{'C', c}});
    ASSERT_TRUE(set_current_directory("C:\\work"));
  }
  void TearDown() override { set_drive_map({}); }
  TempFolder tmp;
  std::string c;
};

TEST_F(Search, MasksPickTheNames) {
  EXPECT_EQ(names_of("*.*"), (Names{".", "..", ".config", ".profile", "a.txt", "B.TXT", "readme", "ro.dat", "sub"}));
  EXPECT_EQ(names_of("*"), names_of("*.*"));
  EXPECT_EQ(names_of("*.txt"), (Names{"a.txt", "B.TXT"}));
  EXPECT_EQ(names_of("?.TxT"), (Names{"a.txt", "B.TXT"}));
  EXPECT_EQ(names_of("C:\\work\\sub\\*.*"), (Names{".", ".."}));
  EXPECT_EQ(names_of("sub/../re*"), (Names{"readme"}));
  EXPECT_EQ(names_of("*.none"), Names{});
  EXPECT_EQ(names_of("C:\\no\\such\\*.*"), Names{});
  EXPECT_EQ(names_of("C:\\work\\"), Names{});
  EXPECT_EQ(names_of("Q:\\*.*"), Names{});
}

TEST_F(Search, DotsOnlyBelowARoot) {
  EXPECT_EQ(names_of("C:\\*.*"), (Names{"top.txt", "work"}));
  ASSERT_TRUE(set_current_directory("C:\\"));
  EXPECT_EQ(names_of("*.*"), (Names{"top.txt", "work"}));
  auto dots = entries_of("C:\\work\\*.*");
  EXPECT_EQ(dots["."].attributes, kAttributeDirectory);
  EXPECT_EQ(dots[".."].attributes, kAttributeDirectory);  // the root has no name to hide
  // Inside a hidden folder "." is hidden too, ".." is not.
  auto inside = entries_of("C:\\work\\.config\\*.*");
  EXPECT_EQ(inside["."].attributes, kAttributeDirectory | kAttributeHidden);
  EXPECT_EQ(inside[".."].attributes, kAttributeDirectory);
}

TEST_F(Search, AttributesSizesAndTimes) {
  // 2001-09-09 01:46:40.5 UTC
  struct timespec times[2] = {{1000000000, 500000000}, {1000000000, 500000000}};
  utimensat(AT_FDCWD, (tmp / "c/work/a.txt").c_str(), times, 0);
  // A sparse file just past 4 GiB shows its whole 64-bit size.
  ASSERT_EQ(truncate((tmp / "c/work/readme").c_str(), 4294967297LL), 0);

  auto e = entries_of("*.*");
  struct Case {
    const char* name;
    uint32_t attributes;
  } cases[] = {
      {"sub", 16}, {".config", 18}, {"a.txt", 32}, {".profile", 34}, {"ro.dat", 33}, {"readme", 32},
  };
  for (const auto& k : cases) EXPECT_EQ(e[k.name].attributes, k.attributes) << k.name;
  EXPECT_EQ(e["a.txt"].size, 5u);
  EXPECT_EQ(e["sub"].size, 0u);
  EXPECT_EQ(e["readme"].size, 4294967297ull);
  EXPECT_EQ(e["a.txt"].last_write_time, 116444736000000000ull + 10000000000000000ull + 5000000ull);
  auto st = file_time_to_system_time(e["a.txt"].last_write_time);
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, (SystemTime{2001, 9, 0, 9, 1, 46, 40, 500}));
}

TEST_F(Search, HandlesAndTheEndOfTheList) {
  FindData data;
  uint32_t first = find_first_file("*.txt", data);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(data.name, "a.txt");
  uint32_t second = find_first_file("*.txt", data);  // an independent search
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(find_next_file(first, data));
  EXPECT_EQ(data.name, "B.TXT");
  EXPECT_FALSE(find_next_file(first, data));
  EXPECT_FALSE(find_next_file(first, data));  // stays at the end
  EXPECT_TRUE(find_close(first));
  EXPECT_FALSE(find_close(first));
  EXPECT_FALSE(find_next_file(first, data));
  EXPECT_FALSE(find_next_file(0, data));
  EXPECT_TRUE(find_close(second));
  EXPECT_EQ(find_first_file("", data), 0u);
}

TEST_F(Search, NamesThatAreNotUtf8AreSkipped) {
  tmp.write("c/work/\xff\xfe.txt", "");
  tmp.write("c/work/back\\slash.txt", "");
  tmp.write("c/work/中文.txt", "");
  EXPECT_EQ(names_of("*.txt"), (Names{"a.txt", "B.TXT", "中文.txt"}));
}

// Names written by older programs in the Chinese code page, made from
// their raw GBK bytes.
TEST_F(Search, NamesInTheChineseCodePageAreListedAndFoundAgainByTheirBytes) {
  const std::string chinese = "\xd6\xd0\xce\xc4.txt";    // 中文.txt
  const std::string backslash = "\x95\x5c.txt";           // 昞.txt: its second byte is "\"
  const std::string folder = "\xd7\xca\xc1\xcf";          // 资料
  tmp.write("c/work/" + chinese, "gbk");
  tmp.write("c/work/" + backslash, "5c");
  tmp.make_folder("c/work/" + folder);
  tmp.write("c/work/" + folder + "/inner.txt", "in");
  tmp.write("c/work/\xb1\xa8\xb8\xe6.txt", "gbk twin");  // 报告.txt in GBK ...
  tmp.write("c/work/报告.txt", "utf-8");                  // ... and in UTF-8: that one is listed
  tmp.write("c/work/\xff\xfe.txt", "");                   // reads neither way: left out

  EXPECT_EQ(names_of("*.txt"), (Names{"a.txt", "B.TXT", "中文.txt", "报告.txt", "昞.txt"}));
  EXPECT_EQ(entries_of("资*")["资料"].attributes, kAttributeDirectory);
  EXPECT_EQ(entries_of("中文.txt")["中文.txt"].size, 3u);

  // Every later call finds the bytes again.
  EXPECT_EQ(native_path("中文.txt"), tmp / ("c/work/" + chinese));
  EXPECT_EQ(native_path("C:\\work\\昞.txt"), tmp / ("c/work/" + backslash));
  EXPECT_EQ(native_path("报告.txt"), tmp / "c/work/报告.txt");
  EXPECT_EQ(native_path("新.txt"), tmp / "c/work/新.txt") << "a new name is made in UTF-8";
  EXPECT_TRUE(file_exists("中文.txt"));
  EXPECT_EQ(windows_path(tmp / ("c/work/" + folder + "/inner.txt")), "C:\\work\\资料\\inner.txt");
  ASSERT_TRUE(set_current_directory("资料"));
  EXPECT_EQ(get_current_directory(), "C:\\work\\资料");
  EXPECT_EQ(names_of("*.*"), (Names{".", "..", "inner.txt"}));
  ASSERT_TRUE(set_current_directory(".."));
  EXPECT_TRUE(delete_file("昞.txt"));
  EXPECT_TRUE(delete_file("C:\\work\\中文.txt"));
  EXPECT_FALSE(tmp.exists("c/work/" + chinese));
  EXPECT_FALSE(tmp.exists("c/work/" + backslash));
  EXPECT_TRUE(tmp.exists("c/work/\xb1\xa8\xb8\xe6.txt"));
}

TEST_F(Search, AFileThatVanishesIsPassedOver) {
  FindData data;
  uint32_t handle = find_first_file("*.txt", data);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(data.name, "a.txt");
  std::filesystem::remove(tmp / "c/work/B.TXT");
  EXPECT_FALSE(find_next_file(handle, data));
  find_close(handle);
}

}  // namespace
