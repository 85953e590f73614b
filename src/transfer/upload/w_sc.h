// The upload window: opened by the host for one fixed task, it connects at
// once with the host's server, user and password (host_variables.h) and
// enters the folder that its parameter names.
//
//   transfer::host_variables() = {.sle_server1 = "10.0.0.5", .sle_user1 = "zhang", .sle_pass1 = "..."};
//   auto& w = platform::runtime::runtime().open_window<transfer::w_sc>("张三,科室");
//   // connected, in "/文件管理/科室/张三", both panes listed
//
// Only the drive list, the local pane, 上传 and 退出 are shown (and the
// remote pane once connected); the rest of the transfer window's controls
// are there, hidden, and their scripts run when another script runs them.
// Everything else goes through the panes' context menus.
#pragma once

#include <string>

#include "transfer/transfer_window.h"

namespace transfer {

class w_sc : public transfer_window {
 public:
  w_sc();

  // ---- Instance variables of its own.
  std::string is_parm;  // the open parameter without spaces at its ends
  std::string xm;       // before its first comma: the last level of the start folder
  std::string jd;       // after it: the middle level

  // ---- Its own scripts.
  void open();
  void cb_lj_clicked();
  void cb_tc_clicked();
  // Uploads the selected local rows; no precondition of its own (without a
  // connection every file is reported failed).
  void cb_upload_clicked() override;
  // The remote folder navigation shows a box titled with the new path.
  void remote_folder_chosen(const std::string& path, int64_t size) override;

 private:
  // Builds the 38 controls of the design table, in declaration order.
  void create();
  void bind_events();
};

}  // namespace transfer
