// The file list control of every pane: the list control with the file
// layout, five selection modes driven by clicks and the arrow, Home and End
// keys, and sorting by a click on a column caption.
//
// A window declares its panes in its design table and sets extended
// selection when each is constructed:
//   auto& dw_local = add<filelist::uo_datawindow>({.name = "dw_local", .x = ..., .tab_order = 10});
//   dw_local.on("constructor", [&] { dw_local.SetReadOnly(true); dw_local.uf_setselect(3); });
// The panes must not declare "clicked" or "key" themselves: those scripts
// are the selection and the sort.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/datawindow/d_display_file.h"
#include "platform/datawindow/datawindow_control.h"
#include "platform/runtime/design.h"
#include "platform/runtime/event.h"

namespace filelist {

// Selection modes (values of ii_select_behavior).
enum SelectBehavior : int16_t {
  select_none = 0,
  select_single = 1,
  select_toggle = 2,      // a mouse click flips the row; keys select nothing
  select_extended = 3,    // plain, Ctrl, Shift and Shift+Ctrl
  select_none_hand = 99,  // no selection, a pointing hand marks the current row
};

class uo_datawindow : public platform::datawindow::DataWindowControl {
 public:
  // The class's own design values; a pane's design line that leaves width,
  // height or border out gets these.
  static constexpr int16_t class_width = 741;
  static constexpr int16_t class_height = 496;
  static constexpr int16_t class_tab_order = 10;
  static constexpr platform::runtime::BorderStyle class_border = platform::runtime::BorderStyle::Lowered;

  explicit uo_datawindow(const platform::runtime::Design& design,
                         const platform::datawindow::Layout& layout = platform::datawindow::d_display_file());

  // Instance variables, read by the windows' scripts; only this class
  // changes them.
  int32_t il_anchor_row = 0;        // anchor of a Shift range; 0 until the first click or key step
  int16_t ii_select_behavior = select_none;
  bool ib_sort = false;             // the next caption click sorts ascending when true

  // Sets the selection mode: 0 when accepted, -1 for a mode outside
  // 0, 1, 2, 3 and 99 (nothing changes then).
  int16_t uf_setselect(int16_t ai_select_behavior);
  // Applies the selection mode to a row clicked or reached by a key. Input
  // whose type starts with "K" or "k" is keyboard input, anything else is
  // mouse input. 0 when done, -1 for a row that does not exist (nothing
  // changes then).
  int16_t uf_processselect(int32_t al_row, std::string_view as_input_type = {});

  // ---- Event scripts (bound by name in the constructor).
  // key: tests which keys are held down, not the key pressed.
  int32_t key(const platform::runtime::EventArgs& args);
  // clicked: a caption sorts, anything else selects the clicked row.
  int32_t clicked(const platform::runtime::EventArgs& args);

 private:
  // Selects every row from the anchor to al_row, both included.
  void select_range_to(int32_t al_row);
  static platform::runtime::Design with_class_values(platform::runtime::Design design);
};

}  // namespace filelist
