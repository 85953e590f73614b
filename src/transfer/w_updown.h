// The combined transfer window: the free-standing FTP tool with connection
// fields, the remote pane on the left and the local pane on the right.
//
//   auto& w = platform::runtime::runtime().open_window<transfer::w_updown>();
//
// Its controls, instance variables and the scripts it shares with the
// upload and download windows are in transfer_window.h; this class holds
// its design table and the scripts that are its own.
#pragma once

#include "transfer/transfer_window.h"

namespace transfer {

class w_updown : public transfer_window {
 public:
  w_updown();

  // ---- Its own scripts.
  void open();
  void cb_lj_clicked();
  void cb_tc_clicked();
  // The horizontal layout after every change of the window's size (and
  // when it is first shown).
  void resize();

 private:
  // Builds the 37 controls of the design table, in declaration order.
  void create();
  void bind_events();
};

}  // namespace transfer
