// Controls as a person uses them and as scripts set them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;

namespace {

// Every test starts from a freshly reset shared runtime with the window w already open. As a
// member, w is built before SetUp and destroyed after TearDown, so the runtime is reset while the
// window still exists.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    rt::open(w);
  }
  void TearDown() override { rt::runtime().reset(); }
  rt::Window w{{.name = "w_updown", .width = 2976, .height = 1896, .back_colour = 33287918}};
  std::vector<std::string> log;
};

// The handler logs the state it finds, which shows whether the tick came first. The first click
// ticks the box and then runs the script, giving "ticked". trigger runs the script alone, so the
// state is unchanged and "ticked" is logged again. The second click unticks the box and gives
// "unticked".
TEST_F(ControlsTest, APersonsClickTicksTheBoxBeforeClickedATriggeredClickDoesNot) {
  auto& cbx_sendtype = w.add<rt::CheckBox>({.name = "cbx_sendtype", .text = "BIN传输", .back_colour = 33287918});
  cbx_sendtype.on("clicked", [&] { log.push_back(cbx_sendtype.checked() ? "ticked" : "unticked"); });
  EXPECT_TRUE(cbx_sendtype.click());
  EXPECT_TRUE(cbx_sendtype.has_focus());
  cbx_sendtype.trigger("clicked");
  cbx_sendtype.click();
  EXPECT_EQ(log, (std::vector<std::string>{"ticked", "ticked", "unticked"}));
}

// Refused input reports false and leaves no trace: the hidden button's script does not run, and
// the disabled field keeps "21". Refused focus reports -1 instead.
TEST_F(ControlsTest, HiddenOrDisabledControlsTakeNoInputAndNoFocus) {
  auto& sle_port = w.add<rt::SingleLineEdit>({.name = "sle_port", .text = "21", .enabled = false});
  auto& cb_delete = w.add<rt::CommandButton>({.name = "cb_delete", .visible = false});
  auto& st_info = w.add<rt::StaticText>({.name = "st_info"});
  cb_delete.on("clicked", [&] { log.push_back("clicked"); });
  EXPECT_FALSE(cb_delete.click());
  EXPECT_FALSE(sle_port.type("2121"));
  EXPECT_EQ(sle_port.text(), "21");
  EXPECT_EQ(sle_port.set_focus(), -1);
  EXPECT_EQ(st_info.set_focus(), -1);  // a static text never takes the focus
  cb_delete.trigger("clicked");        // a script still runs it
  EXPECT_EQ(log, (std::vector<std::string>{"clicked"}));
}

TEST_F(ControlsTest, FocusMovesWithLoseFocusBeforeGetFocus) {
  auto& ddlb_ftp = w.add<rt::DropDownList>({.name = "ddlb_ftp", .sorted = false});
  auto& sle_server = w.add<rt::SingleLineEdit>({.name = "sle_server"});
  // The list hides itself while the focus is still leaving it. The move must nevertheless finish,
  // with the edit field focused and its getfocus logged second.
  ddlb_ftp.on("losefocus", [&] {
    log.push_back("ddlb losefocus");
    ddlb_ftp.set_visible(false);
  });
  sle_server.on("getfocus", [&] { log.push_back("sle getfocus"); });
  EXPECT_EQ(ddlb_ftp.set_focus(), 1);
  EXPECT_EQ(sle_server.set_focus(), 1);
  EXPECT_EQ(w.focused(), &sle_server);
  EXPECT_FALSE(ddlb_ftp.visible());
  EXPECT_EQ(log, (std::vector<std::string>{"ddlb losefocus", "sle getfocus"}));
}

// Positions count from 1 and lengths count characters, not bytes: the text has 9 characters
// although the Chinese ones take several bytes each. The result is the number of characters really
// selected, so start 9 with length 5 gives 1, the final "b". Start 10, just past the end, is still
// accepted and selects nothing.
TEST_F(ControlsTest, SelectTextCountsCharactersAndStopsAtTheEnd) {
  auto& sle = w.add<rt::SingleLineEdit>({.name = "sle_remotedir", .text = "/文件管理/pub"});
  struct Case {
    int32_t start, length, result;
    const char* selected;
  };
  const Case cases[] = {
      {1, 9, 9, "/文件管理/pub"}, {1, 100, 9, "/文件管理/pub"}, {2, 4, 4, "文件管理"},
      {9, 5, 1, "b"},             {10, 3, 0, ""},              {1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sle.select_text(c.start, c.length), c.result) << c.start << "," << c.length;
    EXPECT_EQ(sle.selected_text(), c.selected) << c.start << "," << c.length;
  }
  // A start below 1 or a negative length is refused with -1, which keeps an invalid call distinct
  // from a valid but empty selection, which gives 0.
  EXPECT_EQ(sle.select_text(0, 3), -1);
  EXPECT_EQ(sle.select_text(1, -1), -1);
  // Something has to be selected first, so that the zero length afterwards proves that replacing
  // the text clears the selection.
  sle.select_text(1, 3);
  sle.set_text("*.*");
  EXPECT_EQ(sle.selected_length(), 0);
}

TEST_F(ControlsTest, DropDownListItemsSortedFindAndSelect) {
  // Created sorted with one empty item, as the upload window's drive list.
  auto& ddlb_localdir = w.add<rt::DropDownList>({.name = "ddlb_localdir", .items = {""}});
  for (const char* root : {"D:\\", "c:\\", "E:\\"}) ddlb_localdir.add_item(root);
  // Sorting ignores case, so "c:\" comes before "D:\", and the empty item sorts first. Item
  // numbers count from 1, which makes "c:\" item 2.
  EXPECT_EQ(ddlb_localdir.items(), (std::vector<std::string>{"", "c:\\", "D:\\", "E:\\"}));
  EXPECT_EQ(ddlb_localdir.find_item("C:\\"), 2);
  // The empty text matches the non-empty item "c:\", so a match does not require the whole item to
  // be equal.
  EXPECT_EQ(ddlb_localdir.find_item("", 1), 2);  // searches after item 1
  EXPECT_EQ(ddlb_localdir.find_item("F:"), -1);
  EXPECT_EQ(ddlb_localdir.select_item(ddlb_localdir.find_item("d:\\")), 3);
  EXPECT_EQ(ddlb_localdir.text(), "D:\\");
  // An index outside the list gives 0 and leaves the earlier selection, item 3, in place.
  EXPECT_EQ(ddlb_localdir.select_item(9), 0);
  EXPECT_EQ(ddlb_localdir.selected_index(), 3);
  // The list has four items, so position 5 yields an empty text instead of failing.
  EXPECT_EQ(ddlb_localdir.item_text(5), "");

  rt::DropDownList& ddlb_ftp = w.add<rt::DropDownList>({.name = "ddlb_ftp", .sorted = false});
  ddlb_ftp.add_item("2?b?u");
  ddlb_ftp.add_item("1?a?u");
  // An unsorted list keeps the order of insertion, so "2?b?u" stays ahead of "1?a?u".
  EXPECT_EQ(ddlb_ftp.item_text(1), "2?b?u");
  int32_t chosen = 0;
  ddlb_ftp.on("selectionchanged", [&](const rt::EventArgs& a) { chosen = a.index; });
  // choose acts for the person: it selects the item and raises selectionchanged with the item
  // number, counted from 1, as the index.
  EXPECT_TRUE(ddlb_ftp.choose(2));
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(ddlb_ftp.text(), "1?a?u");
  ddlb_ftp.reset();
  EXPECT_EQ(ddlb_ftp.total_items(), 0);
  EXPECT_EQ(ddlb_ftp.selected_index(), 0);
}

TEST_F(ControlsTest, BringToTopDrawsAControlAboveTheOthers) {
  auto& dw_remote = w.add<rt::StaticText>({.name = "dw_remote"});
  auto& st_bar = w.add<rt::StaticText>({.name = "st_bar"});
  auto& sle_filemask = w.add<rt::SingleLineEdit>({.name = "sle_filemask", .bring_to_top = true});
  // A control raised to the top leads the list, and the others follow in the order they were
  // added. When st_bar is raised later, it goes in front of sle_filemask, which was already on
  // top.
  EXPECT_EQ(w.front_to_back(), (std::vector<rt::Control*>{&sle_filemask, &dw_remote, &st_bar}));
  st_bar.set_bring_to_top(true);
  EXPECT_EQ(w.front_to_back(), (std::vector<rt::Control*>{&st_bar, &sle_filemask, &dw_remote}));
}

TEST_F(ControlsTest, MouseAndPointerPositionsAreInLayoutUnitsOfTheWindowAndTheControl) {
  auto& uo_1 = w.add<rt::UserObject>({.name = "uo_1", .x = 457, .y = 820});
  auto& p_1 = uo_1.add<rt::Picture>({.name = "p_1", .x = 10, .y = 20, .picture = "ftp.bmp"});
  EXPECT_EQ(p_1.window(), &w);
  // A nested control's window position adds up its parents' offsets: 457 + 10 = 467.
  EXPECT_EQ(p_1.window_x(), 467);
  EXPECT_EQ(p_1.picture_name(), "ftp.bmp");

  auto& st_bar = w.add<rt::StaticText>({.name = "st_bar", .x = 1426, .y = 504, .width = 20, .height = 1132});
  int16_t bar_x_seen = 0;
  st_bar.on("mousemove", [&](const rt::EventArgs& a) {
    if (a.flags == rt::mouse_flags::Left) bar_x_seen = w.pointer_x();
  });
  // The position passed in is relative to the control, and the window's pointer is already updated
  // when the script runs: 1426 + 7 = 1433.
  st_bar.mouse_move(rt::mouse_flags::Left, 7, 30);
  EXPECT_EQ(bar_x_seen, 1433);
  EXPECT_EQ(st_bar.pointer_y(), 30);
  // The same pointer is now read from the nested picture, whose corner lies at 467, 840 in the
  // window: 500 - 467 = 33 and 900 - 840 = 60.
  w.set_pointer_position(500, 900);
  EXPECT_EQ(p_1.pointer_x(), 33);
  EXPECT_EQ(p_1.pointer_y(), 60);

  // set_pointer returns the pointer that was in force before the call, here the arrow that the
  // reset left.
  EXPECT_EQ(rt::set_pointer(rt::Pointer::SizeWE), rt::Pointer::Arrow);
  EXPECT_EQ(rt::runtime().pointer(), rt::Pointer::SizeWE);
}

TEST_F(ControlsTest, AKeyPressHoldsTheKeyDownWhileTheKeyEventRuns) {
  std::vector<std::pair<bool, bool>> seen;  // F2 down, Shift down
  w.on("key", [&] { seen.emplace_back(rt::key_down(rt::Key::F2), rt::key_down(rt::Key::Shift)); });
  w.press_key(rt::Key::F2, rt::key_flags::Shift);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}}));
  // The key counts as down only for the length of the event; press_key releases it before
  // returning.
  EXPECT_FALSE(rt::key_down(rt::Key::F2));
  rt::runtime().keys.set_down(rt::Key::Enter, true);  // set by the display, or a test
  EXPECT_TRUE(rt::key_down(rt::Key::Enter));
}

// Records the setters' notifications in the order they arrive. Names are stored as strings, so an
// entry does not depend on the object still existing.
struct ChangeRecorder : rt::Backend {
  std::vector<std::pair<std::string, rt::Property>> changes;
  void property_changed(rt::Object& object, rt::Property property) override {
    changes.emplace_back(object.name(), property);
  }
};

TEST_F(ControlsTest, EverySetterTellsTheBackendEvenForTheSameValue) {
  ChangeRecorder backend;
  rt::runtime().attach_backend(&backend);
  // The colour given at creation is not reported as a change: the expected list holds just the two
  // setter calls below.
  auto& st_info = w.add<rt::StaticText>({.name = "st_info", .text_colour = 32768});
  st_info.set_text("准备连接");
  w.set_back_colour(w.back_colour());  // the splitter's repaint
  EXPECT_EQ(backend.changes, (std::vector<std::pair<std::string, rt::Property>>{
                                 {"st_info", rt::Property::Text}, {"w_updown", rt::Property::BackColour}}));
  EXPECT_EQ(st_info.text_colour(), 32768);
  EXPECT_EQ(st_info.back_colour(), rt::Colour::ButtonFace);  // the kind's default
  // The backend is local to the test body, which ends before TearDown runs, so it must be detached
  // here or the runtime would be left with a dangling pointer.
  rt::runtime().attach_backend(nullptr);
}

}  // namespace
