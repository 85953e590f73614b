// The list on a window, used as a person uses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_rows.h"
#include "platform/datawindow/datawindow_control.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using namespace platform::datawindow;
using namespace test_rows;

namespace {

class ListOnAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    rt::open(w);
    append(dw_local, {{"..", -1}, {"a.txt", 1}, {"b.txt", 2}, {"c.txt", 3}, {"d.txt", 4}, {"e.txt", 5}});
    for (const char* event : {"clicked", "doubleclicked", "rbuttondown"})
      dw_local.on(event, [this, event](const rt::EventArgs& a) {
        log.push_back(std::string(event) + " " + std::to_string(a.row) + " " + a.dwo + " current " +
                      std::to_string(dw_local.GetRow()));
      });
  }
  void TearDown() override { rt::runtime().reset(); }

  rt::Window w{{.name = "w_updown", .width = 2976, .height = 1896}};
  // A header and three rows high.
  DataWindowControl& dw_local =
      w.add<DataWindowControl>({.name = "dw_local", .x = 1500, .y = 400, .width = 1400, .height = 68 * 4});
  std::vector<std::string> log;
};

}  // namespace

TEST_F(ListOnAWindow, IsAListControlFoundByName) {
  EXPECT_EQ(dw_local.kind(), rt::Kind::List);
  EXPECT_EQ(w.find_as<DataWindowControl>("DW_LOCAL"), &dw_local);
  EXPECT_EQ(dw_local.layout().name, "d_display_file");
  EXPECT_EQ(dw_local.text_colour(1, "filename"), colour_red);
}

TEST_F(ListOnAWindow, AClickTellsTheRowAndObjectThenMakesTheRowCurrent) {
  EXPECT_TRUE(dw_local.click(dw_local.point_at_cell(3, "filesize")));
  EXPECT_TRUE(dw_local.has_focus());
  EXPECT_EQ(dw_local.GetClickedRow(), 3);
  EXPECT_EQ(dw_local.GetRow(), 3);
  EXPECT_TRUE(dw_local.click(dw_local.point_at_cell(0, "filetime")));
  EXPECT_EQ(dw_local.GetClickedRow(), 0);
  EXPECT_EQ(dw_local.clicked_object_name(), "filetime_t");
  EXPECT_EQ(dw_local.GetRow(), 3) << "a caption click moves no row";
  EXPECT_EQ(log, (std::vector<std::string>{"clicked 3 filesize current 1", "clicked 0 filetime_t current 3"}));
}

TEST_F(ListOnAWindow, DoubleAndRightClicksCarryTheRow) {
  dw_local.double_click(dw_local.point_at_cell(1, "filename"));
  dw_local.right_click(dw_local.point_at_cell(2, "filename"));
  dw_local.right_click({.xpos = 100, .ypos = 68 * 4 - 2});  // row 3, in the gap under its cells
  EXPECT_EQ(log, (std::vector<std::string>{"clicked 1 filename current 1", "doubleclicked 1 filename current 1",
                                           "rbuttondown 2 filename current 1", "rbuttondown 3 datawindow current 1"}));
  EXPECT_EQ(dw_local.GetClickedRow(), 1) << "a right click is not a click";
  EXPECT_EQ(dw_local.pointer_y(), 68 * 4 - 2);
}

TEST_F(ListOnAWindow, KeysRunTheKeyEventThenMoveTheCurrentRow) {
  std::vector<int32_t> seen;
  dw_local.on("key", [&] { seen.push_back(dw_local.GetRow()); });
  struct Step { rt::Key key; int32_t current; int32_t top; } steps[] = {
      {rt::Key::Down, 2, 1}, {rt::Key::Down, 3, 1}, {rt::Key::Down, 4, 2}, {rt::Key::End, 6, 4},
      {rt::Key::Down, 6, 4}, {rt::Key::Home, 1, 1}, {rt::Key::Up, 1, 1}, {rt::Key::PageDown, 4, 2},
  };
  for (const auto& s : steps) {
    dw_local.press_key(s.key);
    EXPECT_EQ(dw_local.GetRow(), s.current) << static_cast<int>(s.key);
    EXPECT_EQ(dw_local.top_row(), s.top) << static_cast<int>(s.key);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 6, 6, 1, 1}));
}

TEST_F(ListOnAWindow, ClicksFollowScrolling) {
  const rt::EventArgs at_row_6 = dw_local.point_at_cell(6, "filename");
  EXPECT_EQ(dw_local.top_row(), 4) << "pointing at a row out of view scrolls to it";
  dw_local.click(at_row_6);
  EXPECT_EQ(dw_local.GetClickedRow(), 6);
  dw_local.Reset();
  EXPECT_EQ(dw_local.top_row(), 1);
  dw_local.click({.xpos = 100, .ypos = 100});
  EXPECT_EQ(dw_local.GetClickedRow(), 0) << "an empty list has no rows to hit";
}

TEST_F(ListOnAWindow, AHiddenListTakesNoInput) {
  dw_local.set_visible(false);
  EXPECT_FALSE(dw_local.click(dw_local.point_at_cell(1, "filename")));
  EXPECT_FALSE(dw_local.press_key(rt::Key::Down));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(dw_local.GetRow(), 1);
}
