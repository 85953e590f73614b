#include "transfer/w_updown.h"

#include "platform/settings/settings.h"
#include "transfer/window_look.h"

namespace transfer {

namespace {

using rt::BorderStyle;
using namespace look;  // the shared fonts and colours

rt::WindowDesign window_design() {
  return {.name = "w_updown", .title = "", .type = rt::WindowType::Main, .x = 361, .y = 448, .width = 2976,
          .height = 1896, .title_bar = true, .control_menu = true, .min_box = true, .max_box = true,
          .resizable = true, .back_colour = kWindowFace, .icon = "AppIcon!", .client_edge = true};
}

}  // namespace

w_updown::w_updown() : transfer_window(window_design(), {.new_folder_name = "123"}) {
  create();
  bind_events();
}

// ---- Design: the controls in declaration order, which is also the order
// of the control list and of destruction. Tab order 0 is "not a tab stop".
void w_updown::create() {
  cb_1           = &add<rt::CommandButton>({.name = "cb_1",           .text = "创建文件夹",      .x = 1495, .y = 4,    .width = 329,  .height = 84,   .tab_order = 10});
  cb_bh          = &add<rt::CommandButton>({.name = "cb_bh",          .text = "拨号",            .x = 2153, .y = 304,  .width = 288,  .height = 84,   .tab_order = 270});
  cb_tc          = &add<rt::CommandButton>({.name = "cb_tc",          .text = "退出",            .x = 2514, .y = 304,  .width = 283,  .height = 84,   .tab_order = 100});
  cb_dk          = &add<rt::CommandButton>({.name = "cb_dk",          .text = "断开",            .x = 2510, .y = 176,  .width = 283,  .height = 84,   .tab_order = 90});
  cb_lj          = &add<rt::CommandButton>({.name = "cb_lj",          .text = "连接",            .x = 2153, .y = 180,  .width = 293,  .height = 84,   .tab_order = 80});
  uo_1           = &add<ftp::uo_ftp>(      {.name = "uo_1",                                      .x = 457,  .y = 820,  .width = ftp::uo_ftp::kWidth, .height = ftp::uo_ftp::kHeight, .tab_order = 150, .visible = false, .back_colour = kButtonFace});
  cb_localdelete = &add<rt::CommandButton>({.name = "cb_localdelete", .text = "本地删除",        .x = 2473, .y = 12,   .width = 274,  .height = 100,  .tab_order = 70,  .visible = false});
  cbx_sendtype   = &add<rt::CheckBox>(     {.name = "cbx_sendtype",   .text = "BIN传输",         .x = 1815, .y = 164,  .width = 283,  .height = 76,   .tab_order = 160, .back_colour = kWindowFace});
  ddlb_ftp       = &add<rt::DropDownList>( {.name = "ddlb_ftp",                                  .x = 14,   .y = 340,  .width = 1312, .height = 824,  .tab_order = 120, .visible = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .sorted = false});
  cbx_1          = &add<rt::CheckBox>(     {.name = "cbx_1",          .text = "可覆盖",          .x = 1554, .y = 164,  .width = 247,  .height = 76,   .tab_order = 140, .back_colour = kWindowFace});
  gb_2           = &add<rt::SingleLineEdit>({.name = "gb_2",          .text = "本地端",          .x = 1678, .y = 440,  .width = 1047, .height = 68,   .tab_order = 0,   .back_colour = kWindowFace, .border = BorderStyle::None, .display_only = true});
  gb_1           = &add<rt::SingleLineEdit>({.name = "gb_1",          .text = "服务器端：",      .x = 64,   .y = 444,  .width = 1262, .height = 68,   .tab_order = 0,   .back_colour = kWindowFace, .border = BorderStyle::None, .display_only = true});
  st_bar         = &add<rt::StaticText>(   {.name = "st_bar",                                    .x = 1426, .y = 504,  .width = 23,   .height = 1132, .tab_order = 0,   .back_colour = kSplitterBlue});
  cb_delete      = &add<rt::CommandButton>({.name = "cb_delete",      .text = "远程删除",        .x = 2176, .y = 4,    .width = 274,  .height = 100,  .tab_order = 190, .visible = false});
  cb_upload      = &add<rt::CommandButton>({.name = "cb_upload",      .text = "上传",            .x = 2002, .y = 4,    .width = 165,  .height = 84,   .tab_order = 180});
  cb_download    = &add<rt::CommandButton>({.name = "cb_download",    .text = "下载",            .x = 1838, .y = 4,    .width = 165,  .height = 84,   .tab_order = 170});
  dw_local       = &add<filelist::uo_datawindow>({.name = "dw_local",                            .x = 1490, .y = 536,  .width = 1358, .height = 1092, .tab_order = 210, .border = BorderStyle::None});
  st_info        = &add<rt::StaticText>(   {.name = "st_info",        .text = "准备连接...",     .x = 197,  .y = 1664, .width = 2674, .height = 64,   .tab_order = 0,   .enabled = false, .text_colour = kGreen, .back_colour = kWindowFace});
  st_7           = &add<rt::StaticText>(   {.name = "st_7",           .text = "提示：",          .x = 37,   .y = 1664, .width = 334,  .height = 64,   .tab_order = 0,   .enabled = false, .text_colour = kRed, .back_colour = kWindowFace});
  sle_filemask   = &add<rt::SingleLineEdit>({.name = "sle_filemask",  .text = "*.*",             .x = 1435, .y = 324,  .width = 658,  .height = 80,   .tab_order = 60,  .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_remotedir  = &add<rt::SingleLineEdit>({.name = "sle_remotedir", .text = "",                .x = 1435, .y = 244,  .width = 658,  .height = 80,   .tab_order = 50,  .enabled = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  st_6           = &add<rt::StaticText>(   {.name = "st_6",           .text = "目录：",          .x = 1248, .y = 264,  .width = 187,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_5           = &add<rt::StaticText>(   {.name = "st_5",           .text = "搜索：",          .x = 1248, .y = 344,  .width = 187,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  dw_remote      = &add<filelist::uo_datawindow>({.name = "dw_remote",                           .x = 32,   .y = 536,  .width = 1353, .height = 1088, .tab_order = 200, .border = BorderStyle::None});
  st_4           = &add<rt::StaticText>(   {.name = "st_4",           .text = "端口：",          .x = 1248, .y = 184,  .width = 187,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_3           = &add<rt::StaticText>(   {.name = "st_3",           .text = "密      码：",    .x = 91,   .y = 340,  .width = 343,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_2           = &add<rt::StaticText>(   {.name = "st_2",           .text = "用  户  名：",    .x = 91,   .y = 256,  .width = 343,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_1           = &add<rt::StaticText>(   {.name = "st_1",           .text = "FTP 服务器：",    .x = 91,   .y = 176,  .width = 343,  .height = 60,   .tab_order = 0,   .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  sle_pass       = &add<rt::SingleLineEdit>({.name = "sle_pass",      .text = platform::settings::preset_password(),  .x = 462, .y = 324, .width = 658, .height = 80, .tab_order = 30, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true, .password = true});
  sle_user       = &add<rt::SingleLineEdit>({.name = "sle_user",      .text = platform::settings::preset_user_name(), .x = 462, .y = 244, .width = 658, .height = 80, .tab_order = 20, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_server     = &add<rt::SingleLineEdit>({.name = "sle_server",    .text = "127.0.0.1",       .x = 462,  .y = 164,  .width = 658,  .height = 80,   .tab_order = 10,  .back_colour = kFieldWhite, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_port       = &add<rt::SingleLineEdit>({.name = "sle_port",      .text = "21",              .x = 1435, .y = 164,  .width = 114,  .height = 80,   .tab_order = 40,  .enabled = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  gb_3           = &add<rt::GroupBox>(     {.name = "gb_3",                                      .x = 5,    .y = 1636, .width = 2875, .height = 100,  .tab_order = 0,   .text_colour = kWindowText, .back_colour = kWindowFace, .border = BorderStyle::Raised, .font = kStatusFrameFont});
  ddlb_localdir  = &add<rt::DropDownList>( {.name = "ddlb_localdir",                             .x = 1463, .y = 444,  .width = 210,  .height = 520,  .tab_order = 220, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  gb_5           = &add<rt::GroupBox>(     {.name = "gb_5",                                      .x = 9,    .y = 504,  .width = 1399, .height = 1132, .tab_order = 230, .text_colour = kGreen, .back_colour = kWhite});
  gb_6           = &add<rt::GroupBox>(     {.name = "gb_6",                                      .x = 1463, .y = 504,  .width = 1403, .height = 1132, .tab_order = 240, .text_colour = kGreen, .back_colour = kWindowBackground, .border = BorderStyle::Raised});
  gb_7           = &add<rt::GroupBox>(     {.name = "gb_7",                                      .x = 37,   .y = 108,  .width = 2834, .height = 320,  .tab_order = 130, .back_colour = kWindowFace, .font = kConnectionFrameFont});
}

// ---- Events: the window's own scripts; the shared ones are bound by
// bind_shared_events (transfer_window.cpp).
void w_updown::bind_events() {
  on("open", [this] { open(); });
  on("resize", [this] { resize(); });
  on_input(*cb_lj, "clicked", [this] { cb_lj_clicked(); });
  on_stopping_input(*cb_tc, "clicked", Stops::every_listing, [this] { cb_tc_clicked(); });
  bind_shared_events();
}

// ---- Scripts.

void w_updown::open() {
  dw_remote->set_visible(false);
  dw_local->set_visible(false);
  if (!open_session_and_panes()) return;  // closed while the local pane was listed
}

void w_updown::cb_lj_clicked() {
  // The digest work of the stored connections runs beside the connect, the
  // start folder and the listing; a new entry is recorded before the click
  // is over.
  const auto finish = [this] { finish_stored_entry(true); };
  struct AtEnd {
    const decltype(finish)& run;
    ~AtEnd() { run(); }
  } at_end{finish};
  if (!connect_with_fields()) return;
  dw_remote->set_visible(true);
  dw_local->set_visible(true);
  st_info->set_visible(true);
  cb_lj->set_enabled(false);
  cb_tc->set_enabled(false);
  cb_dk->set_enabled(true);
  set_connection_fields_enabled(false);
  // The folder typed (or the root), with its path and depth as the server
  // reports them; listed without asking for the folder again.
  list_remote_folder(enter_typed_folder());
}

void w_updown::cb_tc_clicked() { rt::close(*this); }

// Only the local pane takes up a change of the window's width; the remote
// pane's width changes only when the splitter is released. The window's
// own width is used, not the event's. Heights and y positions stay.
void w_updown::resize() {
  const auto units = [](int32_t value) { return static_cast<int16_t>(value); };
  st_bar->set_height(dw_remote->height());
  st_bar->set_width(20);
  st_bar->move(units(dw_remote->x() + dw_remote->width()), dw_remote->y());
  dw_remote->set_width(units(st_bar->x() - dw_remote->x()));
  dw_local->set_x(units(st_bar->x() + st_bar->width()));
  dw_local->set_width(units(width() - dw_remote->width() - dw_remote->x() - st_bar->width() - 36));
  set_back_colour(back_colour());  // repaints the whole window
  captions_follow_panes();
}

}  // namespace transfer
