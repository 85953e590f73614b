#include <gtest/gtest.h>

#include "file_rows.h"

using namespace platform::datawindow;
using namespace test_rows;

namespace {

// The pane the batch searches; names a server may well send.
struct Finding : ::testing::Test {
  DataWindow dw{d_display_file()};
  void SetUp() override {
    append(dw, {{".", -1},
                {"..", -1},
                {"it's.txt", 10},
                {"' or '1'='1", 20},
                {"", 30},
                {"报告.doc", 40},
                {"a~'b", 50},
                {"x.txt", 60},
                {"X.TXT", 70},
                {"a' ", 80}});
  }
  // The expression exactly as the windows build it.
  int32_t find_name(const std::string& name) {
    return dw.Find("filename = '" + name + "'", 1, dw.RowCount());
  }
};

}  // namespace

TEST_F(Finding, AnyNameFindsExactlyTheRowOfThatName) {
  struct Case { std::string name; int32_t row; } cases[] = {
      {"..", 2},
      {".", 1},
      {"it's.txt", 3},
      {"' or '1'='1", 4},
      {"", 5},
      {"报告.doc", 6},
      {"a~'b", 7},
      {"x.txt", 8},
      {"X.TXT", 9},
      {"a' ", 10},
      {"it", 0},
      {"it's", 0},
      {"' or '1'='1' or '", 0},
      {"*", 0},
      {"%", 0},
      {"x.tx?", 0},
      {"报告", 0},
      {"'", 0},
      {" ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(find_name(c.name), c.row) << "[" << c.name << "]";
}

TEST_F(Finding, ExpressionsItDoesNotUnderstandGiveMinusOne) {
  const char* bad[] = {
      "",
      "filename",
      "filename =",
      "filename = 'a",
      "filename = a",
      "nosuch = 'a'",
      "filename like 'a'",
      "filename <> 'a'",
      "filename = 'a' and filesize = 1",
      "filesize = 'x'",
      "filetime = '2024.01.01 00:00:00'",
      "filesize = 99999999999999999999",  // beyond the 64 bits of a long cell
      "filesize = 9223372036854775808",   // one past the largest long
      "filesize = -9223372036854775809",
      "= 'a'",
  };
  for (const char* e : bad) EXPECT_EQ(dw.Find(e, 1, dw.RowCount()), -1) << e;
}

TEST_F(Finding, RangesAndNumbers) {
  EXPECT_EQ(dw.Find("filesize = -1", 1, dw.RowCount()), 1);
  EXPECT_EQ(dw.Find("filesize = -1", 2, dw.RowCount()), 2);
  EXPECT_EQ(dw.Find("filesize = -1", 3, dw.RowCount()), 0);
  EXPECT_EQ(dw.Find("filesize = -1", 10, 1), 2) << "a backward search";
  EXPECT_EQ(dw.Find("filename = 'x.txt'", 1, 7), 0) << "outside the range";
  EXPECT_EQ(dw.Find("filename = 'x.txt'", -5, 999), 8) << "the range is cut to the rows";
  EXPECT_EQ(dw.Find(" filename='x.txt' ", 1, 99), 8) << "blanks around the parts";
  EXPECT_EQ(dw.Find("FileName = \"X.TXT\"", 1, 99), 9);
  // The ends of a long cell are numbers like any other.
  EXPECT_EQ(dw.Find("filesize = 9223372036854775807", 1, 99), 0);
  EXPECT_EQ(dw.Find("filesize = -9223372036854775808", 1, 99), 0);
  EXPECT_EQ(dw.Find("filesize = +60", 1, 99), 8);
}

TEST_F(Finding, NullCellsNeverMatch) {
  dw.Reset();
  dw.InsertRow(0);  // every cell null
  EXPECT_EQ(dw.Find("filename = ''", 1, 1), 0);
  EXPECT_EQ(dw.Find("filesize = 0", 1, 1), 0);
  dw.Reset();
  EXPECT_EQ(dw.Find("filename = '..'", 1, dw.RowCount()), 0) << "empty list";
  EXPECT_EQ(dw.Find("filename '..'", 1, dw.RowCount()), -1);
}
