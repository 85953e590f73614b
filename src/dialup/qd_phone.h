// The dial-up dialog: dials the dial-up entry named in Phone.Dat with the
// telephone number, user name and password stored there, shows the
// progress, hangs up, or leaves. A response window with no caption bar,
// kept above the other windows; F2 dials, F3 hangs up, F4 leaves.
//
// The dialog's title is the entry name that its service dials and its tag
// is the stop flag of a waiting dial (see n_ras_pro.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialup/n_ras_pro.h"
#include "platform/runtime/runtime.h"

namespace dialup {

namespace rt = platform::runtime;

class qd_phone : public rt::Window {
 public:
  qd_phone();

  // ---- Design: the controls in creation order.
  rt::StaticText& st_6 = add<rt::StaticText>({.name = "st_6", .text = contact_link_text(), .x = 498, .y = 784,
      .width = 754, .height = 68, .visible = false, .text_colour = 255, .back_colour = 12632256,
      .font = underlined(), .pointer = rt::Pointer::UpArrow});
  rt::Picture& p_2_4 = add<rt::Picture>({.name = "p_2_4", .x = 27, .y = 20, .width = 206, .height = 164,
      .picture = "dialing4.bmp"});
  rt::Picture& p_2_3 = add<rt::Picture>({.name = "p_2_3", .x = 41, .y = 24, .width = 206, .height = 164,
      .picture = ".\\dialing3.bmp"});
  rt::Picture& p_2_2 = add<rt::Picture>({.name = "p_2_2", .x = 41, .y = 24, .width = 206, .height = 164,
      .picture = ".\\dialing2.bmp"});
  rt::Picture& p_2_1 = add<rt::Picture>({.name = "p_2_1", .x = 41, .y = 24, .width = 206, .height = 164,
      .picture = ".\\dialing1.bmp"});
  rt::StaticText& st_5 = add<rt::StaticText>({.name = "st_5", .text = "服务器名(S):", .x = 73, .y = 788,
      .width = 402, .height = 56, .visible = false, .enabled = false, .text_colour = kWindowText,
      .back_colour = 12632256, .alignment = rt::Alignment::Center});
  rt::SingleLineEdit& sle_servername = add<rt::SingleLineEdit>({.name = "sle_servername", .x = 485, .y = 772,
      .width = 677, .height = 88, .tab_order = 20, .visible = false, .enabled = false,
      .text_colour = kWindowText, .border = rt::BorderStyle::Lowered});
  rt::StaticText& st_status = add<rt::StaticText>({.name = "st_status", .text = "准备连接", .x = 270, .y = 76,
      .width = 974, .height = 124, .enabled = false, .text_colour = kWindowText, .back_colour = 33287918});
  rt::Picture& p_1 = add<rt::Picture>({.name = "p_1", .x = 41, .y = 24, .width = 206, .height = 164,
      .picture = ".\\dial.bmp"});
  rt::StaticText& st_state = add<rt::StaticText>({.name = "st_state", .text = "state", .x = 315, .y = 576,
      .width = 622, .height = 88, .visible = false, .enabled = false, .text_colour = 255,
      .back_colour = 12632256, .border = rt::BorderStyle::Lowered, .alignment = rt::Alignment::Right});
  rt::SingleLineEdit& sle_password = add<rt::SingleLineEdit>({.name = "sle_password", .x = 480, .y = 460,
      .width = 677, .height = 88, .tab_order = 40, .enabled = false, .text_colour = kWindowText,
      .border = rt::BorderStyle::Lowered, .password = true});
  rt::SingleLineEdit& sle_user = add<rt::SingleLineEdit>({.name = "sle_user", .x = 480, .y = 356, .width = 677,
      .height = 88, .tab_order = 30, .enabled = false, .text_colour = kWindowText,
      .border = rt::BorderStyle::Lowered});
  rt::SingleLineEdit& sle_phonebook = add<rt::SingleLineEdit>({.name = "sle_phonebook", .x = 480, .y = 252,
      .width = 677, .height = 88, .tab_order = 10, .text_colour = kWindowText,
      .border = rt::BorderStyle::Lowered});
  rt::CommandButton& cb_exit = add<rt::CommandButton>({.name = "cb_exit", .text = "退出(F4)", .x = 887, .y = 664,
      .width = 283, .height = 88, .tab_order = 70, .text_colour = kWindowText});
  rt::CommandButton& cb_hangup = add<rt::CommandButton>({.name = "cb_hangup", .text = "挂断(F3)", .x = 512,
      .y = 664, .width = 283, .height = 88, .tab_order = 60, .text_colour = kWindowText});
  rt::CommandButton& cb_dial = add<rt::CommandButton>({.name = "cb_dial", .text = "拨号(F2)", .x = 137, .y = 664,
      .width = 283, .height = 88, .tab_order = 50, .text_colour = kWindowText});
  rt::StaticText& st_1 = add<rt::StaticText>({.name = "st_1", .text = "电话号码(N)：", .x = 73, .y = 276,
      .width = 402, .height = 72, .enabled = false, .text_colour = kWindowText, .back_colour = 33287918,
      .alignment = rt::Alignment::Center});
  rt::StaticText& st_2 = add<rt::StaticText>({.name = "st_2", .text = "用 户 名(U)：", .x = 73, .y = 380,
      .width = 402, .height = 72, .enabled = false, .text_colour = kWindowText, .back_colour = 33287918,
      .alignment = rt::Alignment::Center});
  rt::StaticText& st_3 = add<rt::StaticText>({.name = "st_3", .text = "密    码(P)：", .x = 73, .y = 484,
      .width = 402, .height = 72, .enabled = false, .text_colour = kWindowText, .back_colour = 33287918,
      .alignment = rt::Alignment::Center});

  // ---- Instance variables.
  // Shared so that a dial waiting inside the Dial script keeps its service
  // alive when the dialog closes meanwhile.
  std::shared_ptr<n_ras_pro> inv_ras;
  uint16_t iui_rasmsg = 0;
  int16_t ii_index = 1;
  bool ib_forward = true;
  static constexpr int16_t ii_successconnet = 8192;
  bool b_connect_success = false;

  // ---- Scripts (opening, keys, link, leaving).
  void open();
  void ue_postopen();
  // A check, not a dial: non-zero when the machine has a network connection.
  virtual int16_t wf_internetconnect();
  void ue_event() {}
  void ue_autoclose();
  void key();
  int32_t closequery();
  void st_6_clicked();
  void ue_key(rt::Control& field, rt::Control& next);
  void cb_exit_clicked();

  // ---- Scripts (dialing, hang-up, progress).
  void ue_reset();
  void ue_dialing();
  void ue_show_picture();
  void timer();
  void other();
  void cb_dial_clicked();
  void cb_hangup_clicked();

 private:
  static constexpr int32_t kWindowText = rt::Colour::WindowText;
  static std::string contact_link_text();
  static rt::Font underlined();
  void bind_events();

  // The platform calls.
  void setwindowpos_topmost();
  void rascreatephonebookentrya();
};

}  // namespace dialup
