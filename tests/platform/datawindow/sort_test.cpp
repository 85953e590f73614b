#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "file_rows.h"

using namespace platform::datawindow;
using namespace test_rows;
using Names = std::vector<std::string>;
using Rows = std::vector<int32_t>;

namespace {

struct Sorting : ::testing::Test {
  DataWindow dw{d_display_file()};
  // A listing as a server gives it, unsorted.
  void SetUp() override {
    append(dw, {{"b.txt", 300},
                {"sub", -1},
                {"a.txt", 300},
                {"..", -1},
                {"big.iso", 7000},
                {"Abc", -1},
                {".", -1},
                {"empty", 0}});
  }
};

}  // namespace

TEST_F(Sorting, SortOrderTexts) {
  struct Case { const char* order; int32_t result; } cases[] = {
      {"filesize A, filename A", 1},
      {"filesize,filename", 1},
      {"filename D", 1},
      {"  filetime   d ", 1},
      {"FILESIZE a", 1},
      {"", 1},
      {"nosuch A", -1},
      {"filename X", -1},
      {"filename A,", -1},
      {"filename,,filesize", -1},
      {"filename A D", -1},
      {"filename_t A", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(dw.SetSort(c.order), c.result) << c.order;
}

TEST_F(Sorting, TheListingOrderPutsFoldersFirstThenFilesBySizeAndName) {
  ASSERT_EQ(dw.SetSort("filesize,filename"), 1);
  ASSERT_EQ(dw.Sort(), 1);
  EXPECT_EQ(names(dw), (Names{".", "..", "Abc", "sub", "empty", "a.txt", "b.txt", "big.iso"}));
}

TEST_F(Sorting, DirectionLetters) {
  struct Case { const char* order; Names want; } cases[] = {
      {"filesize D, filename A", {"big.iso", "a.txt", "b.txt", "empty", ".", "..", "Abc", "sub"}},
      {"filename D", {"sub", "empty", "big.iso", "b.txt", "Abc", "a.txt", "..", "."}},
      {"filename a", {".", "..", "a.txt", "Abc", "b.txt", "big.iso", "empty", "sub"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(dw.SetSort(c.order), 1);
    dw.Sort();
    EXPECT_EQ(names(dw), c.want) << c.order;
  }
}

TEST_F(Sorting, RowsKeepTheirSelectionAndTheCurrentRowFollowsItsRow) {
  dw.SelectRow(1, true);  // b.txt
  dw.SelectRow(5, true);  // big.iso
  dw.SetRow(2);           // sub
  dw.SetSort("filesize,filename");
  dw.Sort();
  EXPECT_EQ(selected_rows(dw), (Rows{7, 8}));
  EXPECT_EQ(dw.GetItemString(dw.GetRow(), "filename"), "sub");
}

TEST_F(Sorting, EqualKeysKeepTheirOrderInBothDirections) {
  for (const char* order : {"filesize A", "filesize D"}) {
    dw.SetSort(order);
    dw.Sort();
    Names folders;
    for (int32_t row = 1; row <= dw.RowCount(); ++row)
      if (dw.GetItemNumber(row, "filesize") == -1) folders.push_back(dw.GetItemString(row, "filename"));
    EXPECT_EQ(folders, (Names{"sub", "..", "Abc", "."})) << order;
  }
}

TEST_F(Sorting, NullsComeFirstAscendingAndLastDescending) {
  dw.Reset();
  append(dw, {{"new", 1, DateTime{2024, 1, 1, 0, 0, 0}}, {"..", -1}, {"old", 1, DateTime{1999, 1, 1, 0, 0, 0}}});
  dw.SetSort("filetime A");
  dw.Sort();
  EXPECT_EQ(names(dw), (Names{"..", "old", "new"}));
  dw.SetSort("filetime D");
  dw.Sort();
  EXPECT_EQ(names(dw), (Names{"new", "old", ".."}));
}

TEST_F(Sorting, ChineseNamesSortInTheCodePageOrder) {
  dw.Reset();
  append(dw, {{"张三.doc", 1}, {"北京.txt", 1}, {"阿里.zip", 1}, {"readme", 1}});
  dw.SetSort("filename A");
  dw.Sort();
  // a-li, bei-jing, zhang-san: pinyin order, not the order of code points.
  EXPECT_EQ(names(dw), (Names{"readme", "阿里.zip", "北京.txt", "张三.doc"}));
}

TEST_F(Sorting, ABadSortOrderKeepsTheOldOne) {
  dw.SetSort("filesize D");
  EXPECT_EQ(dw.SetSort("nosuch A"), -1);
  dw.Sort();
  EXPECT_EQ(dw.GetItemString(1, "filename"), "big.iso");
}

namespace {

// The time this thread has spent running. Unlike the wall clock it leaves
// out the time that other processes of a loaded machine hold the CPU, so the
// two sizes below are compared on the work they took.
std::chrono::nanoseconds thread_cpu_time() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Inserts `rows` rows in a scrambled order, selects them all and sorts them
// as a listing does; gives how long that took.
std::chrono::nanoseconds insert_and_sort(DataWindow& dw, int rows) {
  const auto start = thread_cpu_time();
  for (int i = 0; i < rows; ++i) {
    const int32_t row = dw.InsertRow(0);
    dw.SetItem(row, "filename", "file" + std::to_string((i * 7919) % rows) + ".dat");
    dw.SetItem(row, "filesize", i % 10 == 0 ? -1 : (i * 31) % 5000);
    dw.SetItem(row, "filetime", DateTime{2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0});
  }
  dw.SelectRow(0, true);
  dw.SetSort("filesize,filename");
  dw.Sort();
  return thread_cpu_time() - start;
}

// The fastest of three runs, so that a busy machine (or a sanitizer build)
// slows both sizes alike instead of deciding the outcome.
std::chrono::nanoseconds best_of_three(int rows) {
  auto best = std::chrono::nanoseconds::max();
  for (int run = 0; run < 3; ++run) {
    DataWindow dw{d_display_file()};
    best = std::min(best, insert_and_sort(dw, rows));
  }
  return best;
}

}  // namespace

// Ten times the rows may cost a little more than ten times the time (the
// sort), never the hundred times that work per row growing with the list
// would cost.
TEST(SortingSpeed, TenTimesTheRowsTakeAboutTenTimesTheTime) {
  const auto small = best_of_three(2000);
  const auto large = best_of_three(20000);
  EXPECT_LT(large, small * 40) << "2,000 rows: " << small.count() << " ns, 20,000 rows: " << large.count() << " ns";

  DataWindow dw{d_display_file()};
  insert_and_sort(dw, 20000);
  for (int32_t row = 2; row <= dw.RowCount(); ++row)
    ASSERT_LE(dw.GetItemNumber(row - 1, "filesize"), dw.GetItemNumber(row, "filesize"));
  EXPECT_EQ(selected_rows(dw).size(), 20000u);
}
