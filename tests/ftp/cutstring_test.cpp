#include <gtest/gtest.h>

#include "ftp/nvo_ftp.h"

using ftp::nvo_ftp;

TEST(CutString, FieldsOfSeparatedTexts) {
  struct Case {
    const char* text;
    const char* separator;
    int pos;
    const char* want;
  } cases[] = {
      {"a?b?c", "?", -3, "a"}, {"a?b?c", "?", 0, "a"}, {"a?b?c", "?", 1, "a"},
      {"a?b?c", "?", 2, "b"},  {"a?b?c", "?", 3, "c"}, {"a?b?c", "?", 4, ""},
      {"a?b?c", "?", 40, ""},  {"a??b", "?", 2, ""},   {"a??b", "?", 3, "b"},
      {"", "?", 1, ""},        {"", "?", 2, ""},       {"abc", "|", 1, "abc"},
      {"abc", "|", 2, ""},     {"C:\\ab\\cd", "\\", 3, "cd"}, {"C:\\ab\\cd", "ab\\", 2, "cd"},
      {"文件?12?2026.01.02 03:04:05", "?", 1, "文件"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nvo_ftp::uf_cutstring(c.text, c.separator, c.pos), c.want)
        << c.text << " / " << c.separator << " / " << c.pos;
}

TEST(CutString, LongTextsAndEmptySeparatorGiveSoundResults) {
  std::string big(40000, 'x');
  std::string text = big + "?" + "tail";
  EXPECT_EQ(nvo_ftp::uf_cutstring(text, "?", 1), big);
  EXPECT_EQ(nvo_ftp::uf_cutstring(text, "?", 2), "tail");
  EXPECT_EQ(nvo_ftp::uf_cutstring("a?b", "", 1), "a?b");
  EXPECT_EQ(nvo_ftp::uf_cutstring("a?b", "", 2), "");
  EXPECT_EQ(nvo_ftp::uf_cutstring("a?b", "?", 32767), "");
  EXPECT_EQ(nvo_ftp::uf_cutstring("a?b", "?", 2147483647), "");
}
