#include <gtest/gtest.h>

#include "file_rows.h"

using namespace platform::datawindow;
using namespace test_rows;
using Names = std::vector<std::string>;
using Rows = std::vector<int32_t>;

namespace {

struct Pane : ::testing::Test {
  DataWindow dw{d_display_file()};
  void fill(const Names& list) {
    for (const auto& n : list) append(dw, {{n, 1}});
  }
};

// Records what a view would be told, one word per notification.
struct Recorder : Observer {
  std::vector<std::string> log;
  void add(const std::string& s) { log.push_back(s); }
  void rows_inserted(int32_t r, int32_t n) override { add("ins " + std::to_string(r) + "+" + std::to_string(n)); }
  void rows_deleted(int32_t r, int32_t n) override { add("del " + std::to_string(r) + "+" + std::to_string(n)); }
  void rows_reset() override { add("reset"); }
  void row_changed(int32_t r, int c) override { add("set " + std::to_string(r) + "." + std::to_string(c)); }
  void selection_changed(int32_t a, int32_t b) override { add("sel " + std::to_string(a) + "-" + std::to_string(b)); }
  void rows_sorted() override { add("sorted"); }
  void current_row_changed(int32_t r) override { add("row " + std::to_string(r)); }
  void top_row_changed(int32_t r) override { add("top " + std::to_string(r)); }
  void redraw_changed(bool on) override { add(on ? "redraw on" : "redraw off"); }
};

}  // namespace

TEST_F(Pane, InsertAppendsOrInsertsBeforeAndTheCurrentRowFollowsItsRow) {
  EXPECT_EQ(dw.RowCount(), 0);
  EXPECT_EQ(dw.GetRow(), 0);
  EXPECT_EQ(dw.InsertRow(0), 1);
  EXPECT_EQ(dw.GetRow(), 1) << "the first row of an empty list becomes current";
  dw.SetItem(1, "filename", "b");
  EXPECT_EQ(dw.InsertRow(0), 2);
  dw.SetItem(2, "filename", "c");
  EXPECT_EQ(dw.InsertRow(1), 1);
  dw.SetItem(1, "filename", "a");
  EXPECT_EQ(names(dw), (Names{"a", "b", "c"}));
  EXPECT_EQ(dw.GetRow(), 2) << "still on b";
  EXPECT_TRUE(dw.IsItemNull(1, "filesize")) << "a new row is empty";
  EXPECT_TRUE(dw.IsItemNull(1, "filetime"));

  for (int32_t bad : {-1, 4, 100}) EXPECT_EQ(dw.InsertRow(bad), -1) << bad;
  EXPECT_EQ(dw.RowCount(), 3);
}

TEST_F(Pane, DeleteMovesTheRowsBelowUp) {
  fill({"a", "b", "c", "d"});
  dw.SetRow(3);  // c
  EXPECT_EQ(dw.DeleteRow(1), 1);
  EXPECT_EQ(names(dw), (Names{"b", "c", "d"}));
  EXPECT_EQ(dw.GetRow(), 2) << "still on c";
  EXPECT_EQ(dw.DeleteRow(0), 1) << "0 deletes the current row";
  EXPECT_EQ(names(dw), (Names{"b", "d"}));
  EXPECT_EQ(dw.GetRow(), 2) << "the row that moved up is current";
  EXPECT_EQ(dw.DeleteRow(2), 1);
  EXPECT_EQ(dw.GetRow(), 1) << "after the last row went, the new last row";
  for (int32_t bad : {-1, 2, 9}) EXPECT_EQ(dw.DeleteRow(bad), -1) << bad;
  EXPECT_EQ(dw.DeleteRow(1), 1);
  EXPECT_EQ(dw.GetRow(), 0);
  EXPECT_EQ(dw.DeleteRow(0), -1) << "no current row in an empty list";
}

TEST_F(Pane, ResetEmptiesTheList) {
  fill({"a", "b"});
  dw.SelectRow(0, true);
  EXPECT_EQ(dw.Reset(), 1);
  EXPECT_EQ(dw.RowCount(), 0);
  EXPECT_EQ(dw.GetRow(), 0);
  EXPECT_EQ(dw.GetSelectedRow(0), 0);
  fill({"x"});
  EXPECT_FALSE(dw.IsSelected(1));
}

TEST_F(Pane, CellsAreTypedAndBadAccessGivesNeutralResults) {
  fill({"a"});
  const DateTime t{2024, 5, 3, 14, 7, 9};
  EXPECT_EQ(dw.SetItem(1, "filesize", -1), 1);
  EXPECT_EQ(dw.SetItem(1, "FileTime", t), 1) << "column names ignore case";
  EXPECT_EQ(dw.GetItemNumber(1, "filesize"), -1);
  EXPECT_EQ(dw.GetItemDateTime(1, "filetime"), t);

  struct Case { int32_t result; const char* what; } cases[] = {
      {dw.SetItem(1, "filesize", "12"), "text into a long column"},
      {dw.SetItem(1, "filename", 12), "number into a text column"},
      {dw.SetItem(1, "nosuch", "x"), "unknown column"},
      {dw.SetItem(0, "filename", "x"), "row 0"},
      {dw.SetItem(2, "filename", "x"), "row after the last"},
      {dw.SetItemValue(1, "filetime", Value(std::string("x"))), "text into a date-time column"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, -1) << c.what;
  EXPECT_EQ(dw.GetItemString(1, "filename"), "a") << "a refused value changes nothing";

  EXPECT_EQ(dw.GetItemString(2, "filename"), "");
  EXPECT_EQ(dw.GetItemNumber(1, "filename"), 0);
  EXPECT_EQ(dw.GetItemString(1, "nosuch"), "");
  EXPECT_EQ(dw.SetItemNull(1, "filetime"), 1);
  EXPECT_TRUE(dw.IsItemNull(1, "filetime"));
  EXPECT_EQ(dw.GetItemDateTime(1, "filetime"), DateTime{});
}

TEST_F(Pane, ALongCellHoldsAFileSizeBeyond4GiBWhole) {
  // Sizes are 64-bit: 0xFFFFFFFF must not read back as -1 (the folder mark).
  fill({"four_gib_less_one", "five_gib", "dir"});
  EXPECT_EQ(dw.SetItem(1, "filesize", int64_t{4294967295}), 1);
  EXPECT_EQ(dw.SetItem(2, "filesize", int64_t{5} << 30), 1);
  EXPECT_EQ(dw.SetItem(3, "filesize", -1), 1);
  EXPECT_EQ(dw.GetItemNumber(1, "filesize"), 4294967295);
  EXPECT_EQ(dw.display_text(1, "filesize"), "4294967295");
  EXPECT_EQ(dw.text_colour(1, "filename"), colour_black) << "a file, not a folder";
  EXPECT_EQ(dw.Find("filesize = 5368709120", 1, 3), 2);
  EXPECT_EQ(dw.Find("filesize = -1", 1, 3), 3);
  dw.SetSort("filesize D");
  dw.Sort();
  EXPECT_EQ(dw.GetItemString(1, "filename"), "five_gib");
  EXPECT_EQ(dw.GetItemString(3, "filename"), "dir");
}

TEST_F(Pane, CopyingARowCarriesItsNulls) {
  // The batch copies name, size and time from one pane to the other; the
  // ".." row has no time.
  fill({"..", "old"});
  dw.SetItem(2, "filetime", DateTime{2020, 1, 1, 0, 0, 0});
  for (const char* col : {"filename", "filesize", "filetime"})
    dw.SetItemValue(2, col, dw.GetItemValue(1, col));
  EXPECT_EQ(dw.GetItemString(2, "filename"), "..");
  EXPECT_TRUE(dw.IsItemNull(2, "filetime"));
}

TEST_F(Pane, SelectRowZeroMeansEveryRowAndRowsBeyondTheLastAreIgnored) {
  fill({"a", "b", "c"});
  struct Step { int32_t row; bool flag; int32_t result; Rows selected; } steps[] = {
      {2, true, 1, {2}},
      {0, true, 1, {1, 2, 3}},
      {4, false, -1, {1, 2, 3}},
      {-1, false, -1, {1, 2, 3}},
      {1, false, 1, {2, 3}},
      {0, false, 1, {}},
      {3, true, 1, {3}},
      {3, true, 1, {3}},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(dw.SelectRow(s.row, s.flag), s.result) << s.row;
    EXPECT_EQ(selected_rows(dw), s.selected) << s.row;
  }
  EXPECT_FALSE(dw.IsSelected(0));
  EXPECT_FALSE(dw.IsSelected(4));
  EXPECT_EQ(dw.GetSelectedRow(3), 0);
  EXPECT_EQ(dw.GetSelectedRow(-5), 3);
}

TEST_F(Pane, SelectionStaysOnItsRowWhenRowsComeAndGo) {
  fill({"a", "b", "c", "d"});
  dw.SelectRow(2, true);
  dw.SelectRow(4, true);
  dw.DeleteRow(2);  // b was selected: the batch delete leaves the rest
  EXPECT_EQ(selected_rows(dw), (Rows{3}));
  dw.InsertRow(1);
  EXPECT_EQ(selected_rows(dw), (Rows{4}));
  EXPECT_EQ(dw.GetItemString(4, "filename"), "d");
}

TEST_F(Pane, ScrollToRowMakesTheRowCurrentAndBringsItIntoView) {
  EXPECT_EQ(dw.ScrollToRow(1), -1) << "empty list";
  fill({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  dw.set_view_height(68 + 3 * 68);  // header and three rows
  EXPECT_EQ(dw.visible_row_count(), 3);
  struct Case { int32_t scroll_to; int32_t current; int32_t top; } cases[] = {
      {2, 2, 1}, {5, 5, 3}, {10, 10, 8}, {99, 10, 8}, {4, 4, 4}, {0, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(dw.ScrollToRow(c.scroll_to), 1);
    EXPECT_EQ(dw.GetRow(), c.current) << c.scroll_to;
    EXPECT_EQ(dw.top_row(), c.top) << c.scroll_to;
  }
  EXPECT_EQ(dw.SetRow(11), -1);
  EXPECT_EQ(dw.SetRow(7), 1);
  EXPECT_EQ(dw.top_row(), 1) << "SetRow does not scroll";
  dw.set_top_row(9);
  dw.Reset();
  EXPECT_EQ(dw.top_row(), 1);
}

TEST_F(Pane, ObserversHearEveryChange) {
  Recorder r;
  dw.add_observer(&r);
  dw.InsertRow(0);
  dw.SetItem(1, "filesize", 5);
  dw.InsertRow(0);
  dw.SetRedraw(false);
  dw.SelectRow(0, true);
  dw.SelectRow(2, true);  // already selected: nothing to tell
  dw.SetRedraw(true);
  EXPECT_EQ(dw.SetSort("filesize A"), 1);  // the null size goes first
  dw.Sort();
  dw.DeleteRow(2);
  dw.Reset();
  dw.remove_observer(&r);
  dw.InsertRow(0);
  EXPECT_EQ(r.log, (Names{"ins 1+1", "row 1", "set 1.1", "ins 2+1", "redraw off", "sel 1-2",
                          "redraw on", "sorted", "row 2", "del 2+1", "row 1", "reset", "row 0"}));
}

TEST_F(Pane, RedrawReadOnlyAndFocusIndicatorAreKept) {
  EXPECT_TRUE(dw.IsRedrawOn());
  dw.SetRedraw(false);
  dw.SetRedraw(false);
  EXPECT_FALSE(dw.IsRedrawOn());
  dw.SetRedraw(true);
  EXPECT_TRUE(dw.IsRedrawOn()) << "a flag, not a counter";

  dw.SetReadOnly(true);
  EXPECT_TRUE(dw.IsReadOnly());
  fill({"a"});
  EXPECT_EQ(dw.SetItem(1, "filename", "b"), 1) << "read-only stops the person, not the program";

  EXPECT_EQ(dw.RowFocusIndicatorKind(), focus_off);
  EXPECT_EQ(dw.SetRowFocusIndicator(focus_hand), 1);
  EXPECT_EQ(dw.SetRowFocusIndicator(7), -1);
  EXPECT_EQ(dw.RowFocusIndicatorKind(), focus_hand);
}
