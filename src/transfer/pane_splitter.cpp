// The splitter st_bar between the remote pane (left) and the local pane
// (right): it turns black while the left button holds it, follows the
// pointer, and on release shares the width between the panes. Positions
// are 16-bit layout units; sums are formed in 32 bits and stored in 16.
#include "transfer/transfer_window.h"
#include "transfer/window_look.h"

namespace transfer {

namespace {

constexpr int16_t kBarWidth = 20;
// The release keeps the bar this far from either edge of the window.
constexpr int32_t kReleaseMargin = 360;
// The local pane ends this far inside the window's width.
constexpr int32_t kRightGap = 36;

int16_t units(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

void transfer_window::st_bar_constructor() {
  st_bar->set_width(kBarWidth);
  st_bar->set_back_colour(back_colour());  // at rest the bar shows in the window's colour
  // The bar's own pointer: the shape SetPointer gives lasts only until the
  // pointer moves, so without it a drag would show the arrow.
  st_bar->set_pointer(rt::Pointer::SizeWE);
}

void transfer_window::st_bar_mousedown() {
  rt::set_pointer(rt::Pointer::SizeWE);
  st_bar->set_bring_to_top(true);
  st_bar->set_back_colour(look::kBlack);
}

// Only the left button alone drags; with Shift, Ctrl or another button the
// bar stays. The bar may go past either edge while it moves.
void transfer_window::st_bar_mousermove(uint32_t flags) {
  if (flags == rt::mouse_flags::Left) {
    st_bar->move(pointer_x(), st_bar->y());
    return;
  }
  rt::set_pointer(rt::Pointer::SizeWE);
}

void transfer_window::st_bar_mouserup() {
  int32_t ll_long = st_bar->x();
  if (ll_long <= kReleaseMargin) ll_long = kReleaseMargin;
  // Second, so that in a window narrower than twice the margin this bound wins.
  if (ll_long > width() - kReleaseMargin) ll_long = width() - kReleaseMargin;
  dw_remote->set_width(units(ll_long - dw_remote->x()));
  dw_local->set_x(units(ll_long + st_bar->width()));
  dw_local->set_width(units(width() - dw_remote->width() - dw_remote->x() - st_bar->width() - kRightGap));
  st_bar->move(units(dw_remote->x() + dw_remote->width()), dw_remote->y());
  st_bar->set_back_colour(back_colour());
  captions_follow_panes();
}

void transfer_window::captions_follow_panes() {
  if (gb_1) {
    gb_1->set_x(dw_remote->x());
    gb_1->set_width(dw_remote->width());
  }
  if (gb_2) {
    gb_2->set_x(dw_local->x());
    gb_2->set_width(dw_local->width());
    // The drive list lies over the caption's left end, where its text
    // begins with blanks.
    if (ddlb_localdir) ddlb_localdir->set_x(gb_2->x());
  }
}

}  // namespace transfer
