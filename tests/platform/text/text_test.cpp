#include "platform/text/text.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(Text, BlanksAreSpacesOnly) {
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  EXPECT_EQ(trim_blanks("\ta\t"), "\ta\t");
  EXPECT_EQ(trim_blanks("   "), "");
  EXPECT_EQ(trim_left_blanks("  x "), "x ");
  EXPECT_EQ(trim_right_blanks("  x "), "  x");
}

TEST(Text, NumbersFromText) {
  struct Case { const char* in; int32_t want; } cases[] = {
      {"", 0}, {"abc", 0}, {"12abc", 0}, {" 21 ", 21}, {"-7", -7}, {"+3", 3}, {"-", 0},
      {"2147483647", 2147483647}, {"2147483648", 0}, {"1.5", 0}};
  for (auto& c : cases) EXPECT_EQ(to_long(c.in), c.want) << c.in;
  EXPECT_EQ(to_integer("32767"), 32767);
  EXPECT_EQ(to_integer("32768"), 0);
  EXPECT_EQ(to_integer("-32768"), -32768);
}

TEST(Text, CaseTouchesAsciiOnly) {
  EXPECT_EQ(upper("abc文件Z"), "ABC文件Z");
  EXPECT_EQ(lower("ABC文件z"), "abc文件z");
}

TEST(Text, PositionsAndSubstrings) {
  EXPECT_EQ(pos("a?b?c", "?"), 2);
  EXPECT_EQ(pos("a?b?c", "?", 3), 4);
  EXPECT_EQ(pos("abc", "x"), 0);
  EXPECT_EQ(pos("abc", ""), 0);
  EXPECT_EQ(pos("abc", "c", 10), 0);
  EXPECT_EQ(mid("abcdef", 3), "cdef");
  EXPECT_EQ(mid("abcdef", 3, 2), "cd");
  EXPECT_EQ(mid("abcdef", 7), "");
  EXPECT_EQ(mid("abcdef", 0, 2), "");
  EXPECT_EQ(left("abc", 5), "abc");
  EXPECT_EQ(right("abc", 2), "bc");
  EXPECT_EQ(right("abc", 0), "");
}

TEST(Text, DateTimeRoundTrip) {
  DateTime dt{2026, 2, 28, 23, 5, 9};
  EXPECT_EQ(format_datetime(dt), "2026.02.28 23:05:09");
  EXPECT_EQ(parse_datetime("2026.02.28 23:05:09"), dt);
  EXPECT_EQ(parse_datetime("2024.02.29"), (DateTime{2024, 2, 29, 0, 0, 0}));
  for (const char* bad : {"", "2023.02.29 00:00:00", "2026.13.01", "2026.01.01 24:00:00", "2026.01.01 x",
                          "abc", "2026.01.01 10:00:00 extra"})
    EXPECT_FALSE(parse_datetime(bad).has_value()) << bad;
}

TEST(Text, Gb18030RoundTripsEveryCharacter) {
  // GBK characters keep their GBK bytes; characters outside GBK survive too.
  EXPECT_EQ(utf8_to_gb18030("提示").value(), "\xCC\xE1\xCA\xBE");
  EXPECT_EQ(gb18030_to_utf8("\xCC\xE1\xCA\xBE").value(), "提示");
  for (std::string s : {"plain", "文件夹 ü é", "😀 emoji", "한국어", ""}) {
    auto gb = utf8_to_gb18030(s);
    ASSERT_TRUE(gb.has_value()) << s;
    EXPECT_EQ(gb18030_to_utf8(*gb).value(), s);
  }
  EXPECT_EQ(cp936_length("提示a"), 5u);
}

TEST(Text, MalformedBytesAreReportedOrReplaced) {
  EXPECT_FALSE(utf8_to_gb18030("\xFF\xFE").has_value());
  EXPECT_FALSE(is_valid_utf8("\xC0\x80"));
  EXPECT_FALSE(is_valid_utf8("\xE6\x96"));
  EXPECT_TRUE(is_valid_utf8("文"));
  EXPECT_FALSE(gb18030_to_utf8("\x81").has_value());
  EXPECT_EQ(gb18030_to_utf8_lossy("a\x81"), "a\xEF\xBF\xBD");
}
