// The download window: opened by the host with a parameter (two fields, or
// one of the kind words 一般文件 and 加密文件) after it filled the host
// variables, it connects at once and shows both panes, the remote one on
// the left, with "下载" and "退出".
//
//   transfer::host_variables() = {.sle_server1 = "10.0.0.5", .sle_user1 = "zhang", .sle_pass1 = "..."};
//   auto& w = platform::runtime::runtime().open_window<transfer::w_xz>("A1,B2");
//
// Its controls, instance variables and the scripts it shares with the
// other transfer windows are in transfer_window.h (its remote navigation,
// which stays inside the folder the window started in, among them); this
// class holds its design table, its opening and connection, and the
// folders of its parameter (base_folders.h).
#pragma once

#include <string>

#include "transfer/transfer_window.h"

namespace transfer {

class w_xz : public transfer_window {
 public:
  w_xz();

  // ---- Instance variables of its own (the open parameter).
  std::string is_parm;  // the parameter without spaces at its ends
  std::string xm;       // its part before the first comma
  std::string jd;       // its part after the first comma

  // ---- Its own scripts.
  void open();
  void cb_lj_clicked();
  void cb_tc_clicked();
  // The remote navigation: without a folder it starts from the base folder
  // of the parameter, and a kind word keeps the person in its own folder of
  // shared material.
  std::string remote_folder_when_empty() override;
  std::optional<RootedFolder> keep_inside(RootedFolder next) override;

 private:
  // Builds the 36 controls of the design table, in declaration order.
  void create();
  void bind_events();
};

}  // namespace transfer
