// Selecting rows of a pane with the mouse and the keys, in every mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_fixture.h"
#include "platform/datawindow/observer.h"

namespace filelist_test {
namespace {

using rt::Key;

struct Step {
  bool is_click = true;
  int32_t row = 0;
  Key key = Key::Down;
  Held held = plain;
};
Step Click(int32_t row, Held held = plain) { return {true, row, Key::Down, held}; }
Step Press(Key key, Held held = plain) { return {false, 0, key, held}; }

struct SelectionCase {
  std::string name;
  int16_t mode;
  std::vector<Step> steps;  // on a fresh pane of ten files
  std::vector<int32_t> selected;
  int32_t anchor;
};

std::ostream& operator<<(std::ostream& os, const SelectionCase& c) { return os << c.name; }

class Selection : public PaneTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, GivesTheRowsAPersonExpects) {
  const SelectionCase& c = GetParam();
  fill(10);
  ASSERT_EQ(dw_remote.uf_setselect(c.mode), 0);
  for (const Step& s : c.steps) {
    if (s.is_click) click_row(s.row, s.held);
    else press(s.key, s.held);
  }
  EXPECT_EQ(selected(), c.selected);
  EXPECT_EQ(dw_remote.il_anchor_row, c.anchor);
  EXPECT_TRUE(dw_remote.IsRedrawOn());
}

const SelectionCase kCases[] = {
    // Extended selection, mouse: the four key combinations, both ways.
    {"PlainClickSelectsOnlyThatRow", 3, {Click(5), Click(2)}, {2}, 2},
    {"CtrlClickFlipsOneRowAndMovesTheAnchor", 3, {Click(2), Click(5, ctrl), Click(7, ctrl)}, {2, 5, 7}, 7},
    {"CtrlClickOnASelectedRowDeselectsItOnly", 3, {Click(2), Click(5, ctrl), Click(2, ctrl)}, {5}, 2},
    {"ShiftClickDownwardsSelectsFromTheAnchor", 3, {Click(3), Click(7, shift)}, rows(3, 7), 3},
    {"ShiftClickUpwardsSelectsFromTheAnchor", 3, {Click(5), Click(2, shift)}, rows(2, 5), 5},
    {"ShiftClickAgainRangesFromTheSameAnchor", 3, {Click(5), Click(2, shift), Click(8, shift)}, rows(5, 8), 5},
    {"ShiftClickClearsRowsOutsideTheRange", 3, {Click(2), Click(9, ctrl), Click(7, shift)}, rows(7, 9), 9},
    {"ShiftCtrlClickDownwardsAddsTheRange", 3, {Click(9), Click(2, ctrl), Click(4, shift_ctrl)}, {2, 3, 4, 9}, 4},
    {"ShiftCtrlClickUpwardsAddsTheRange", 3, {Click(2), Click(9, ctrl), Click(7, shift_ctrl)}, {2, 7, 8, 9}, 7},
    {"ShiftCtrlRangesFollowTheMovedAnchor", 3,
     {Click(1), Click(3, shift_ctrl), Click(8, ctrl), Click(6, shift_ctrl)}, {1, 2, 3, 6, 7, 8}, 6},
    // Extended selection, keys.
    {"DownSelectsTheNextRowOnly", 3, {Click(3), Press(Key::Down)}, {4}, 4},
    {"UpSelectsThePreviousRowOnly", 3, {Click(3), Press(Key::Up)}, {2}, 2},
    {"ShiftDownExtendsFromTheAnchor", 3, {Click(3), Press(Key::Down, shift), Press(Key::Down, shift)}, rows(3, 5), 3},
    {"ShiftUpExtendsFromTheAnchor", 3, {Click(5), Press(Key::Up, shift), Press(Key::Up, shift)}, rows(3, 5), 5},
    {"ShiftDownThenUpShrinksTheRange", 3,
     {Click(5), Press(Key::Down, shift), Press(Key::Down, shift), Press(Key::Up, shift)}, rows(5, 6), 5},
    {"CtrlDownFlipsTheNextRow", 3, {Click(3), Press(Key::Down, ctrl), Press(Key::Down, ctrl)}, rows(3, 5), 5},
    {"CtrlUpFlipsThePreviousRowOff", 3, {Click(3), Press(Key::Down, ctrl), Press(Key::Up, ctrl)}, {4}, 3},
    {"ShiftCtrlDownAddsTheRange", 3, {Click(8), Click(2, ctrl), Press(Key::Down, shift_ctrl)}, {2, 3, 8}, 3},
    {"HomeSelectsTheFirstRow", 3, {Click(5), Press(Key::Home)}, {1}, 1},
    {"EndSelectsTheLastRow", 3, {Click(5), Press(Key::End)}, {10}, 10},
    {"ShiftEndSelectsToTheLastRow", 3, {Click(7), Press(Key::End, shift)}, rows(7, 10), 7},
    {"ShiftHomeSelectsToTheFirstRow", 3, {Click(3), Press(Key::Home, shift)}, rows(1, 3), 3},
    {"DownOnTheLastRowDoesNothing", 3, {Click(4), Click(10, ctrl), Press(Key::Down)}, {4, 10}, 10},
    {"UpOnTheFirstRowDoesNothing", 3, {Click(6), Click(1, ctrl), Press(Key::Up)}, {1, 6}, 1},
    {"PageDownMovesTheCurrentRowButSelectsNothing", 3, {Click(2), Press(Key::PageDown)}, {2}, 2},
    {"AnUpAfterPageDownSelectsAboveTheNewCurrentRow", 3, {Click(1), Press(Key::PageDown), Press(Key::Up)}, {9}, 9},
    // No anchor yet: a range starts at row 1, never at "every row".
    {"FirstShiftClickRangesFromRowOne", 3, {Click(4, shift)}, rows(1, 4), 0},
    {"ShiftClicksWithoutAnchorKeepRangingFromRowOne", 3, {Click(6, shift), Click(2, shift)}, rows(1, 2), 0},
    {"FirstShiftCtrlClickRangesFromRowOne", 3, {Click(3, shift_ctrl)}, rows(1, 3), 3},
    {"FirstShiftEndSelectsFromRowOne", 3, {Press(Key::End, shift)}, rows(1, 10), 0},
    // The other modes.
    {"SingleClickSelectsOnlyThatRow", 1, {Click(4), Click(6, ctrl), Click(8, shift)}, {8}, 8},
    {"SingleKeysSelectTheRowReached", 1, {Click(4), Press(Key::Down)}, {5}, 5},
    {"ToggleClicksFlipRows", 2, {Click(4), Click(6), Click(4)}, {6}, 4},
    {"ToggleKeysSelectNothingButMoveTheAnchor", 2, {Click(4), Press(Key::Down), Press(Key::Down)}, {4}, 6},
    {"NoneSelectsNothingButMovesTheAnchor", 0, {Click(4), Press(Key::Down)}, {}, 5},
    {"HandSelectsNothingButMovesTheAnchor", 99, {Click(7, shift), Press(Key::End)}, {}, 10},
};

INSTANTIATE_TEST_SUITE_P(Cases, Selection, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

using PaneSelection = PaneTest;

TEST_F(PaneSelection, ThePaneStartsInExtendedModeWithNoAnchor) {
  EXPECT_EQ(dw_remote.ii_select_behavior, 3);
  EXPECT_EQ(dw_remote.il_anchor_row, 0);
  EXPECT_FALSE(dw_remote.ib_sort);
  EXPECT_TRUE(dw_remote.IsReadOnly());
  EXPECT_EQ(dw_remote.width(), filelist::uo_datawindow::class_width);
  EXPECT_EQ(dw_remote.border(), rt::BorderStyle::Lowered);
}

TEST_F(PaneSelection, SetSelectAcceptsTheFiveModesOnly) {
  fill(5);
  click_row(3);
  for (int16_t bad : {-1, 4, 98, 100}) {
    EXPECT_EQ(dw_remote.uf_setselect(bad), -1) << bad;
    EXPECT_EQ(dw_remote.ii_select_behavior, 3);
  }
  EXPECT_EQ(dw_remote.uf_setselect(99), 0);
  EXPECT_EQ(dw_remote.RowFocusIndicatorKind(), platform::datawindow::focus_hand);
  EXPECT_EQ(dw_remote.uf_setselect(4), -1);
  EXPECT_EQ(dw_remote.RowFocusIndicatorKind(), platform::datawindow::focus_hand) << "a refused mode keeps it";
  EXPECT_EQ(dw_remote.uf_setselect(2), 0);
  EXPECT_EQ(dw_remote.RowFocusIndicatorKind(), platform::datawindow::focus_off);
  EXPECT_EQ(selected(), (std::vector<int32_t>{3})) << "switching to 2 or 99 keeps the selection";
}

TEST_F(PaneSelection, SingleModeSelectsTheCurrentRowAtOnce) {
  EXPECT_EQ(dw_remote.uf_setselect(1), 0) << "an empty list";
  EXPECT_TRUE(selected().empty());
  dw_remote.uf_setselect(3);
  fill(5);
  click_row(2);
  click_row(4, ctrl);
  dw_remote.ScrollToRow(3);
  EXPECT_EQ(dw_remote.uf_setselect(1), 0);
  EXPECT_EQ(selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(dw_remote.il_anchor_row, 3);
}

TEST_F(PaneSelection, RowsThatDoNotExistChangeNothing) {
  fill(5);
  click_row(2);
  for (int32_t bad : {0, -1, 6, 1000}) {
    EXPECT_EQ(dw_remote.uf_processselect(bad, "Mouse"), -1) << bad;
    EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
    EXPECT_EQ(dw_remote.il_anchor_row, 2);
  }
  // A click under the last row hits no row.
  dw_remote.click({.xpos = 100, .ypos = 1800});
  EXPECT_EQ(dw_remote.GetClickedRow(), 0);
  EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
}

TEST_F(PaneSelection, KeysInAnEmptyListDoNothing) {
  for (Key key : {Key::Down, Key::Up, Key::Home, Key::End, Key::PageDown}) press(key, shift);
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(dw_remote.il_anchor_row, 0);
}

TEST_F(PaneSelection, InputStartingWithKIsKeyboard) {
  // Mode 2 tells them apart: keyboard input flips nothing.
  fill(3);
  dw_remote.uf_setselect(2);
  for (const char* keyboard : {"Keyboard", "KeyBoard", "k", "kitten"}) {
    EXPECT_EQ(dw_remote.uf_processselect(1, keyboard), 0);
    EXPECT_FALSE(dw_remote.IsSelected(1)) << keyboard;
  }
  for (const char* mouse : {"Mouse", "", " Keyboard", "mk"}) {
    dw_remote.uf_processselect(2, mouse);
    EXPECT_TRUE(dw_remote.IsSelected(2)) << '"' << mouse << '"';
    dw_remote.SelectRow(2, false);
  }
  dw_remote.uf_processselect(3);  // no input type: mouse
  EXPECT_TRUE(dw_remote.IsSelected(3));
}

TEST_F(PaneSelection, AnyKeyWhileDownIsHeldStepsDown) {
  fill(5);
  click_row(2);
  rt::runtime().keys.set_down(Key::Down, true);
  press(Key::A);
  rt::runtime().keys.set_down(Key::Down, false);
  EXPECT_EQ(selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(dw_remote.GetRow(), 2) << "only a real Down moves the current row";
}

TEST_F(PaneSelection, AnAnchorLeftFromALongerListRangesOverTheRowsThatExist) {
  fill(10);
  click_row(9);
  fill(5);
  EXPECT_EQ(dw_remote.il_anchor_row, 9) << "refilling keeps the anchor";
  click_row(3, shift);
  EXPECT_EQ(selected(), rows(3, 5));
  click_row(2, shift_ctrl);
  EXPECT_EQ(selected(), rows(2, 5));
  EXPECT_EQ(dw_remote.il_anchor_row, 2);
}

// Counts how often the list repaints.
struct RedrawCounter : platform::datawindow::Observer {
  int repaints = 0;
  int selection_changes_while_on = 0;
  bool on = true;
  void redraw_changed(bool now_on) override {
    on = now_on;
    if (now_on) ++repaints;
  }
  void selection_changed(int32_t, int32_t) override {
    if (on) ++selection_changes_while_on;
  }
};

TEST_F(PaneSelection, ARangeRepaintsOnce) {
  fill(200);
  click_row(2);
  RedrawCounter counter;
  dw_remote.add_observer(&counter);
  press(Key::End, shift);
  dw_remote.remove_observer(&counter);
  EXPECT_EQ(selected(), rows(2, 200));
  EXPECT_EQ(counter.repaints, 1);
  EXPECT_EQ(counter.selection_changes_while_on, 0);
}

}  // namespace
}  // namespace filelist_test
