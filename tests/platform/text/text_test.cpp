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
  // Zero-padded to its widths at the ends of the file-time range, wider when a field needs it.
  EXPECT_EQ(format_datetime({1601, 1, 1, 0, 0, 0}), "1601.01.01 00:00:00");
  EXPECT_EQ(format_datetime({9999, 12, 31, 23, 59, 59}), "9999.12.31 23:59:59");
  EXPECT_EQ(format_datetime({5, 1, 2, 3, 4, 5}), "0005.01.02 03:04:05");
  EXPECT_EQ(format_datetime({30828, 9, 14, 2, 48, 5}), "30828.09.14 02:48:05");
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

// The C library reads some GB18030 codes its own way (the 2022 edition
// with gaps); the conversion keeps the standard's pairs, so nothing is
// lost either way.
TEST(Text, Gb18030KeepsThePairsTheLibraryLacks) {
  struct Case { const char* utf8; const char* gb; } cases[] = {
      {"\uE78D", "\x84\x31\x82\x36"},            // private use, off A6D9 since 2022
      {"\uFE10", "\xA6\xD9"},                    // the vertical comma that took A6D9
      {"\uE864", "\x82\x35\x91\x34"},
      {"\u9FBB", "\xFE\xA0"},
      {"\uE816", "\xFE\x51"},                    // private use on FE51, as in code page 936
      {"\U00020087", "\x95\x32\x90\x31"},        // the character FE51 stands for, with its own code
      {"a\uE78D\u6587\U00020087z", "a\x84\x31\x82\x36\xCE\xC4\x95\x32\x90\x31z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_gb18030(c.utf8), c.gb) << c.utf8;
    EXPECT_EQ(gb18030_to_utf8(c.gb), c.utf8) << c.utf8;
    EXPECT_EQ(utf8_to_gb18030_lossy(c.utf8), c.gb) << c.utf8;
    EXPECT_EQ(gb18030_to_utf8_lossy(c.gb), c.utf8) << c.utf8;
  }
  // Every private-use character, and every two-byte code, back to itself.
  for (char32_t cp = 0xE000; cp <= 0xF8FF; ++cp) {
    const std::string utf8{char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    const auto gb = utf8_to_gb18030(utf8);
    ASSERT_TRUE(gb.has_value()) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_EQ(gb18030_to_utf8(*gb), utf8) << std::hex << static_cast<uint32_t>(cp);
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string gb{char(lead), char(trail)};
      if (const auto utf8 = gb18030_to_utf8(gb)) {
        EXPECT_EQ(utf8_to_gb18030(*utf8), gb) << std::hex << lead << trail;
      }
    }
  }
  // A malformed byte before a paired character is replaced on its own.
  EXPECT_EQ(gb18030_to_utf8_lossy("\xFF\xFE\x51"), "\uFFFD\uE816");
}
