// A window with one file pane, and the person's actions on it: clicks on
// rows and captions with Shift and Ctrl held, and key presses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filelist/uo_datawindow.h"
#include "platform/runtime/runtime.h"

namespace filelist_test {

namespace rt = platform::runtime;

// Keys held during a click: the four combinations of extended selection.
enum Held : uint32_t {
  plain = 0,
  ctrl = rt::key_flags::Control,
  shift = rt::key_flags::Shift,
  shift_ctrl = rt::key_flags::Shift | rt::key_flags::Control,
};

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    dw_remote.on("constructor", [this] {
      dw_remote.SetReadOnly(true);
      dw_remote.uf_setselect(3);
    });
    rt::open(w);
  }
  void TearDown() override { rt::runtime().reset(); }

  // Appends files "f01".."fNN" with sizes 100, 200, ...
  void fill(int32_t count) {
    dw_remote.Reset();
    for (int32_t n = 1; n <= count; ++n) {
      const int32_t row = dw_remote.InsertRow(0);
      dw_remote.SetItem(row, "filename", (n < 10 ? "f0" : "f") + std::to_string(n));
      dw_remote.SetItem(row, "filesize", n * 100);
    }
  }

  // The person clicks the name cell of a row with keys held down.
  void click_row(int32_t row, Held held = plain) {
    const rt::EventArgs at = dw_remote.point_at_cell(row, "filename");
    ASSERT_GE(at.xpos, 0) << "row " << row;
    with_held(held, [&] { EXPECT_TRUE(dw_remote.click(at)); });
  }
  void click_caption(const std::string& column) { dw_remote.click(dw_remote.point_at_cell(0, column)); }
  void press(rt::Key key, Held held = plain) { EXPECT_TRUE(dw_remote.press_key(key, held)); }

  std::vector<int32_t> selected() const {
    std::vector<int32_t> rows;
    for (int32_t row = dw_remote.GetSelectedRow(0); row > 0; row = dw_remote.GetSelectedRow(row)) rows.push_back(row);
    return rows;
  }
  std::vector<std::string> selected_names() const {
    std::vector<std::string> names;
    for (int32_t row : selected()) names.push_back(dw_remote.GetItemString(row, "filename"));
    return names;
  }

  template <class Action>
  static void with_held(Held held, Action&& action) {
    rt::KeyState& keys = rt::runtime().keys;
    const rt::KeyState before = keys;
    if (held & shift) keys.set_down(rt::Key::Shift, true);
    if (held & ctrl) keys.set_down(rt::Key::Control, true);
    action();
    keys = before;
  }

  rt::Window w{{.name = "w_updown", .width = 2976, .height = 1896}};
  // Tall enough to show 26 rows, so clicks never scroll.
  filelist::uo_datawindow& dw_remote =
      w.add<filelist::uo_datawindow>({.name = "dw_remote", .x = 32, .y = 536, .height = 1840, .tab_order = 10});
};

inline std::vector<int32_t> rows(int32_t first, int32_t last) {
  std::vector<int32_t> out;
  for (int32_t r = first; r <= last; ++r) out.push_back(r);
  return out;
}

}  // namespace filelist_test
