#include "filelist/uo_datawindow.h"

#include <algorithm>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/text/text.h"

namespace filelist {

namespace rt = platform::runtime;
namespace text = platform::text;

rt::Design uo_datawindow::with_class_values(rt::Design design) {
  if (design.width == 0) design.width = class_width;
  if (design.height == 0) design.height = class_height;
  if (!design.border) design.border = class_border;
  return design;
}

uo_datawindow::uo_datawindow(const rt::Design& design, const platform::datawindow::Layout& layout)
    : DataWindowControl(with_class_values(design), layout) {
  on("key", [this](const rt::EventArgs& a) { return key(a); });
  on("clicked", [this](const rt::EventArgs& a) { return clicked(a); });
  // Bound to the list's mouse messages so a pane can script them; the
  // class itself does nothing with them.
  on("mousemove", [] {});
  on("mousedown", [] {});
  on("mouseup", [] {});
}

int16_t uo_datawindow::uf_setselect(int16_t ai_select_behavior) {
  switch (ai_select_behavior) {
    case select_none:
    case select_single:
    case select_toggle:
    case select_extended:
    case select_none_hand:
      break;
    default:
      return -1;
  }
  ii_select_behavior = ai_select_behavior;
  if (ai_select_behavior == select_single) uf_processselect(GetRow(), "Keyboard");
  SetRowFocusIndicator(ai_select_behavior == select_none_hand ? platform::datawindow::focus_hand
                                                              : platform::datawindow::focus_off);
  return 0;
}

int16_t uo_datawindow::uf_processselect(int32_t al_row, std::string_view as_input_type) {
  const bool lb_keyboard = text::upper(text::left(as_input_type, 1)) == "K";
  // Beyond the last row is refused as well: no click or key reaches such a
  // row, and taking it would clear the selection and anchor on nothing.
  if (al_row < 1 || al_row > RowCount()) return -1;

  bool b_reset_anchor = true;
  SetRedraw(false);
  switch (ii_select_behavior) {
    case select_single:
      SelectRow(0, false);
      SelectRow(al_row, true);
      break;
    case select_toggle:
      if (!lb_keyboard) SelectRow(al_row, !IsSelected(al_row));
      break;
    case select_extended: {
      const bool lb_shift = rt::key_down(rt::Key::Shift);
      const bool lb_control = rt::key_down(rt::Key::Control);
      if (lb_shift && lb_control) {
        select_range_to(al_row);
      } else if (lb_shift) {
        SelectRow(0, false);
        select_range_to(al_row);
        b_reset_anchor = false;
      } else if (lb_control) {
        SelectRow(al_row, !IsSelected(al_row));
      } else {
        SelectRow(0, false);
        SelectRow(al_row, true);
      }
      break;
    }
    default:  // 0 and 99: no selection change
      break;
  }
  SetRedraw(true);
  if (b_reset_anchor) il_anchor_row = al_row;
  return 0;
}

void uo_datawindow::select_range_to(int32_t al_row) {
  // Before any anchor has been set the range starts at row 1: row 0 would
  // mean every row. An anchor left from a longer list starts at the last row
  // there is, since the rows after it do not exist to be selected.
  const int32_t from = std::clamp(il_anchor_row, int32_t{1}, std::max(RowCount(), int32_t{1}));
  if (from > al_row) {
    for (int32_t row = from; row >= al_row; --row) SelectRow(row, true);
  } else {
    for (int32_t row = from; row <= al_row; ++row) SelectRow(row, true);
  }
}

int32_t uo_datawindow::key(const rt::EventArgs& /*args*/) {
  if (rt::key_down(rt::Key::Down) && GetRow() != RowCount()) {
    uf_processselect(GetRow() + 1, "Keyboard");
  } else if (rt::key_down(rt::Key::Up) && GetRow() != 1) {
    uf_processselect(GetRow() - 1, "Keyboard");
  } else if (rt::key_down(rt::Key::Home) && RowCount() > 0) {
    uf_processselect(1, "KeyBoard");
  } else if (rt::key_down(rt::Key::End) && RowCount() > 0) {
    uf_processselect(RowCount(), "Keyboard");
  }
  return 0;
}

int32_t uo_datawindow::clicked(const rt::EventArgs& args) {
  const std::string& ls_object = args.dwo;
  const int64_t li_pos = text::pos(ls_object, "_t");
  if (li_pos > 0) {
    const std::string ls_name = text::left(ls_object, li_pos - 1);
    // A caption that names no column sorts nothing and keeps the direction.
    if (SetSort(ls_name + (ib_sort ? " A" : " D")) == 1) {
      Sort();
      ib_sort = !ib_sort;
    }
  } else {
    uf_processselect(GetClickedRow(), "Mouse");
  }
  return 0;
}

}  // namespace filelist
