// Sorting a pane by a click on a column caption, and what the pane shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_fixture.h"
#include "platform/datawindow/layout.h"

namespace filelist_test {
namespace {

class CaptionSort : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    const struct {
      const char* name;
      int32_t size;
    } files[] = {{"..", -1}, {"b.txt", 300}, {"docs", -1}, {"a.txt", 1234}, {"c.txt", 50}};
    for (const auto& f : files) {
      const int32_t row = dw_remote.InsertRow(0);
      dw_remote.SetItem(row, "filename", f.name);
      dw_remote.SetItem(row, "filesize", f.size);
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int32_t row = 1; row <= dw_remote.RowCount(); ++row) out.push_back(dw_remote.GetItemString(row, "filename"));
    return out;
  }
};

TEST_F(CaptionSort, TheFirstCaptionClickSortsDescendingTheNextAscending) {
  ASSERT_EQ(dw_remote.layout().caption("filesize_t")->text, "大小");
  click_caption("filesize");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "..", "docs"})) << "folders last";
  EXPECT_TRUE(dw_remote.ib_sort);
  click_caption("filename");  // "名称"
  EXPECT_EQ(names(), (std::vector<std::string>{"..", "a.txt", "b.txt", "c.txt", "docs"}));
  EXPECT_FALSE(dw_remote.ib_sort);
  click_caption("filename");
  EXPECT_EQ(names(), (std::vector<std::string>{"docs", "c.txt", "b.txt", "a.txt", ".."}));
}

TEST_F(CaptionSort, SortingKeepsTheSelectionAndTheAnchor) {
  click_row(2);               // b.txt
  click_row(3, ctrl);         // docs, the anchor
  click_caption("filesize");  // a.txt b.txt c.txt .. docs
  EXPECT_EQ(selected_names(), (std::vector<std::string>{"b.txt", "docs"}));
  EXPECT_EQ(dw_remote.il_anchor_row, 3) << "the anchor is a row number and stays one";
  // A Shift-click ranges from that row number in the new order.
  click_row(1, shift);
  EXPECT_EQ(selected_names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(CaptionSort, TheWindowsOwnSortLeavesTheDirectionAlone) {
  click_caption("filetime");
  ASSERT_TRUE(dw_remote.ib_sort);
  dw_remote.SetSort("filesize,filename");
  dw_remote.Sort();
  EXPECT_EQ(names(), (std::vector<std::string>{"..", "docs", "c.txt", "b.txt", "a.txt"}));
  EXPECT_TRUE(dw_remote.ib_sort);
  // What the person sees of it: the next caption click sorts ascending.
  click_caption("filename");
  EXPECT_EQ(names(), (std::vector<std::string>{"..", "a.txt", "b.txt", "c.txt", "docs"}));
}

TEST_F(CaptionSort, ACaptionOfNoColumnSortsNothing) {
  const std::vector<std::string> before = names();
  for (const char* dwo : {"nosuch_t", "_t", "x_tfilename"}) {
    platform::runtime::EventArgs click;
    click.dwo = dwo;
    dw_remote.trigger("clicked", click);
    EXPECT_EQ(names(), before) << dwo;
    EXPECT_FALSE(dw_remote.ib_sort) << dwo;
  }
  // The next click on a real caption is still the first: descending.
  click_caption("filename");
  EXPECT_EQ(names(), (std::vector<std::string>{"docs", "c.txt", "b.txt", "a.txt", ".."}));
}

TEST_F(CaptionSort, FoldersShowInRedAndFilesInBlack) {
  const int32_t row = dw_remote.InsertRow(0);
  dw_remote.SetItem(row, "filename", "report.doc");
  dw_remote.SetItem(row, "filesize", 1234);
  dw_remote.SetItem(row, "filetime", platform::text::DateTime{2024, 5, 3, 14, 7, 9});
  EXPECT_EQ(dw_remote.display_text(3, "filesize"), "文件夹");
  for (const char* column : {"filename", "filesize", "filetime"}) {
    EXPECT_EQ(dw_remote.text_colour(3, column), platform::datawindow::colour_red) << column;
    EXPECT_EQ(dw_remote.text_colour(row, column), platform::datawindow::colour_black) << column;
  }
  EXPECT_EQ(dw_remote.display_text(row, "filesize"), "1234");
  EXPECT_EQ(dw_remote.display_text(row, "filetime"), "2024.05.03 14:07");
}

}  // namespace
}  // namespace filelist_test
