// A window declared as the library's windows are: a design table of a few
// controls of each kind, and scripts that write what ran into a log.
#pragma once

#include <string>
#include <vector>

#include "platform/datawindow/datawindow_control.h"
#include "platform/runtime/runtime.h"
#include "platform/text/text.h"

namespace qt_test {

namespace rt = platform::runtime;
namespace dw = platform::datawindow;

inline constexpr int32_t kWindowColour = 33287918;  // (238, 238, 251)

class TestWindow : public rt::Window {
 public:
  TestWindow()
      : Window({.name = "w_test", .title = "测试窗口", .x = 200, .y = 120, .width = 2560, .height = 1600,
                .back_colour = kWindowColour, .client_edge = true}) {
    bind_events();
  }

  rt::CommandButton& cb_lj = add<rt::CommandButton>(
      {.name = "cb_lj", .text = "连接", .x = 1700, .y = 60, .width = 293, .height = 84, .tab_order = 80});
  rt::CommandButton& cb_dk = add<rt::CommandButton>({.name = "cb_dk", .text = "断开", .x = 2010, .y = 60,
                                                     .width = 283, .height = 84, .tab_order = 90, .enabled = false});
  rt::CheckBox& cbx_sendtype = add<rt::CheckBox>({.name = "cbx_sendtype", .text = "BIN传输", .x = 1700, .y = 180,
                                                  .width = 320, .height = 76, .tab_order = 160,
                                                  .back_colour = kWindowColour});
  rt::StaticText& st_1 = add<rt::StaticText>({.name = "st_1", .text = "FTP 服务器：", .x = 91, .y = 84,
                                              .width = 343, .height = 60, .enabled = false,
                                              .text_colour = 33554432, .back_colour = kWindowColour,
                                              .alignment = rt::Alignment::Center});
  rt::SingleLineEdit& sle_server = add<rt::SingleLineEdit>(
      {.name = "sle_server", .text = "127.0.0.1", .x = 462, .y = 64, .width = 658, .height = 80, .tab_order = 10,
       .back_colour = 33554431, .border = rt::BorderStyle::Lowered, .bring_to_top = true});
  rt::StaticText& st_3 = add<rt::StaticText>({.name = "st_3", .text = "密      码：", .x = 91, .y = 184,
                                              .width = 343, .height = 60, .enabled = false,
                                              .text_colour = 33554432, .back_colour = kWindowColour,
                                              .alignment = rt::Alignment::Center});
  rt::SingleLineEdit& sle_pass = add<rt::SingleLineEdit>(
      {.name = "sle_pass", .text = "abc123", .x = 462, .y = 164, .width = 658, .height = 80, .tab_order = 30,
       .text_colour = 33554432, .border = rt::BorderStyle::Lowered, .bring_to_top = true, .password = true});
  rt::DropDownList& ddlb_localdir = add<rt::DropDownList>(
      {.name = "ddlb_localdir", .x = 462, .y = 264, .width = 400, .height = 520, .tab_order = 220,
       .text_colour = 33554432, .border = rt::BorderStyle::Lowered, .bring_to_top = true, .sorted = false,
       .items = {"D:\\", "C:\\", "E:\\"}});
  rt::SingleLineEdit& gb_2 = add<rt::SingleLineEdit>({.name = "gb_2", .text = "本地端", .x = 1310, .y = 300,
                                                      .width = 1047, .height = 68, .back_colour = kWindowColour,
                                                      .border = rt::BorderStyle::None, .display_only = true});
  rt::Picture& p_1 =
      add<rt::Picture>({.name = "p_1", .x = 2100, .y = 160, .width = 206, .height = 164, .picture = "dial.bmp"});
  rt::UserObject& uo_1 = add<rt::UserObject>(
      {.name = "uo_1", .x = 2340, .y = 160, .width = 178, .height = 156, .back_colour = 80269524});
  rt::Picture& uo_p_1 = uo_1.add<rt::Picture>({.name = "p_1", .width = 165, .height = 144,
                                               .border = rt::BorderStyle::Lowered, .picture = "ftp.bmp"});
  dw::DataWindowControl& dw_local =
      add<dw::DataWindowControl>({.name = "dw_local", .x = 32, .y = 400, .width = 1240, .height = 800,
                                  .tab_order = 210, .border = rt::BorderStyle::None});
  rt::StaticText& st_bar = add<rt::StaticText>(
      {.name = "st_bar", .x = 1280, .y = 400, .width = 20, .height = 800, .back_colour = 33516546});
  rt::StaticText& st_link = add<rt::StaticText>(
      {.name = "st_link", .text = "mailto: someone@example.org", .x = 1330, .y = 420, .width = 1000, .height = 68,
       .text_colour = 255, .back_colour = 12632256,
       .font = {.face = "宋体", .points = 9, .weight = 400, .charset = 134, .underline = true},
       .pointer = rt::Pointer::UpArrow});
  rt::StaticText& st_info = add<rt::StaticText>({.name = "st_info", .text = "准备连接", .x = 197, .y = 1240,
                                                 .width = 2300, .height = 64, .enabled = false,
                                                 .text_colour = 32768, .back_colour = kWindowColour});
  rt::StaticText& st_7 =
      add<rt::StaticText>({.name = "st_7", .text = "提示：", .x = 37, .y = 1240, .width = 334, .height = 64,
                           .enabled = false, .text_colour = 255, .back_colour = kWindowColour});
  rt::GroupBox& gb_3 = add<rt::GroupBox>({.name = "gb_3", .x = 5, .y = 1212, .width = 2530, .height = 100,
                                          .text_colour = 33554432, .back_colour = kWindowColour,
                                          .border = rt::BorderStyle::Raised});
  rt::GroupBox& gb_5 = add<rt::GroupBox>({.name = "gb_5", .x = 9, .y = 380, .width = 1280, .height = 830,
                                          .text_colour = 32768, .back_colour = 16777215});
  rt::GroupBox& gb_7 = add<rt::GroupBox>(
      {.name = "gb_7", .text = "连接", .x = 37, .y = 10, .width = 2500, .height = 360,
       .back_colour = kWindowColour, .font = {.face = "黑体", .points = 12, .weight = 400, .charset = 134}});

  // What ran, in order: "<object> <event>" and the arguments that matter.
  std::vector<std::string> log;
  int resizes = 0;
  int timers = 0;
  bool keep_open = false;  // closequery keeps the window open

  // Rows of a local folder: two folders and three files.
  void fill_rows() {
    dw_local.Reset();
    add_row("..", -1, {2024, 5, 3, 9, 0, 0});
    add_row("docs", -1, {2024, 5, 3, 14, 7, 9});
    add_row("readme.txt", 1234, {2024, 5, 1, 8, 30, 0});
    add_row("photo.jpg", 56789, {2023, 12, 24, 18, 5, 0});
    add_row("empty.dat", 0, {2024, 1, 2, 3, 4, 5});
  }
  void add_row(const std::string& name, int32_t size, platform::text::DateTime time) {
    const int32_t row = dw_local.InsertRow(0);
    dw_local.SetItem(row, "filename", name);
    dw_local.SetItem(row, "filesize", size);
    dw_local.SetItem(row, "filetime", time);
  }

 private:
  void note(const std::string& what) { log.push_back(what); }
  static int32_t characters(const std::string& text) {
    int32_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  }

  void bind_events() {
    on("open", [this] { fill_rows(); });
    on("resize", [this](const rt::EventArgs& a) {
      ++resizes;
      note("w_test resize " + std::to_string(a.width) + "x" + std::to_string(a.height));
    });
    on("timer", [this] { ++timers; });
    on("closequery", [this] { return keep_open ? 1 : 0; });
    on("close", [this] { note("w_test close"); });
    on("key", [this](const rt::EventArgs& a) { note("w_test key " + std::to_string(a.key)); });
    cb_lj.on("clicked", [this] { note("cb_lj clicked"); });
    cbx_sendtype.on("clicked", [this] { note(std::string("cbx_sendtype clicked ") + (cbx_sendtype.checked() ? "1" : "0")); });
    for (rt::SingleLineEdit* field : {&sle_server, &sle_pass}) {
      field->on("getfocus", [this, field] {
        note(field->name() + " getfocus");
        field->post("ue_clicked");
      });
      field->on("losefocus", [this, field] { note(field->name() + " losefocus"); });
      field->on("modified", [this, field] { note(field->name() + " modified " + field->text()); });
      field->on("ue_clicked", [field] { field->select_text(1, characters(field->text())); });
    }
    gb_2.on("doubleclicked", [this] { note("gb_2 doubleclicked"); });
    ddlb_localdir.on("selectionchanged", [this](const rt::EventArgs& a) {
      note("ddlb_localdir selectionchanged " + std::to_string(a.index) + " " + ddlb_localdir.text());
    });
    ddlb_localdir.on("losefocus", [this] { note("ddlb_localdir losefocus"); });
    dw_local.on("clicked", [this](const rt::EventArgs& a) {
      note("dw_local clicked row " + std::to_string(a.row) + " " + a.dwo + (rt::key_down(rt::Key::Shift) ? " shift" : "") +
           (rt::key_down(rt::Key::Control) ? " ctrl" : ""));
    });
    dw_local.on("doubleclicked", [this](const rt::EventArgs& a) {
      note("dw_local doubleclicked row " + std::to_string(a.row) + " " + a.dwo);
    });
    dw_local.on("rbuttondown", [this](const rt::EventArgs& a) {
      note("dw_local rbuttondown row " + std::to_string(a.row));
    });
    dw_local.on("key", [this](const rt::EventArgs& a) {
      note("dw_local key " + std::to_string(a.key) + (rt::key_down(rt::Key::Down) ? " down-held" : "") +
           (rt::key_down(rt::Key::Shift) ? " shift-held" : ""));
    });
    st_bar.on("constructor", [this] { st_bar.set_back_colour(back_colour()); });
    st_bar.on("mousedown", [this](const rt::EventArgs& a) {
      note("st_bar mousedown " + std::to_string(a.flags));
      rt::set_pointer(rt::Pointer::SizeWE);
      st_bar.set_bring_to_top(true);
      st_bar.set_back_colour(0);
    });
    st_bar.on("mousemove", [this](const rt::EventArgs& a) {
      if (a.flags == rt::mouse_flags::Left) {
        st_bar.move(pointer_x(), st_bar.y());
      } else {
        rt::set_pointer(rt::Pointer::SizeWE);
      }
    });
    st_bar.on("mouseup", [this](const rt::EventArgs& a) {
      note("st_bar mouseup " + std::to_string(a.flags) + " at " + std::to_string(st_bar.x()));
      st_bar.set_back_colour(back_colour());
    });
    st_link.on("clicked", [this] { note("st_link clicked"); });
  }
};

}  // namespace qt_test
