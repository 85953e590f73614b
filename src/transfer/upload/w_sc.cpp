#include "transfer/upload/w_sc.h"

#include "platform/settings/settings.h"
#include "transfer/open_parameter.h"
#include "transfer/window_look.h"

namespace transfer {

namespace {

using rt::BorderStyle;
using namespace look;  // the shared fonts and colours

// A fixed-size top-level window with the system menu and its close
// command; the open script centres it. Not modal: the host's own windows
// stay usable while it is open.
rt::WindowDesign window_design() {
  return {.name = "w_sc", .title = "上传文件", .type = rt::WindowType::Main, .x = 361, .y = 448, .width = 3246,
          .height = 2524, .title_bar = true, .control_menu = true, .min_box = false, .max_box = false,
          .resizable = false, .back_colour = kSilver, .icon = "AppIcon!", .client_edge = true};
}

}  // namespace

w_sc::w_sc()
    : transfer_window(window_design(), {.new_folder_name = "投标信息",
                                        .password_form = ftp_dat::PasswordForm::UserProtected,
                                        .downloads_plain_names_only = true,
                                        .navigation = RemoteNavigation::Rooted,
                                        .level_separator = '/'}) {
  create();
  bind_events();
}

// ---- Design: the controls in declaration order, which is also the order
// of the control list and of destruction. Tab order 0 is "not a tab stop".
// Only st_8, cb_tc, cb_upload, dw_local and ddlb_localdir start visible.
void w_sc::create() {
  st_8           = &add<rt::StaticText>(   {.name = "st_8",           .text = "盘符：",          .x = 55,   .y = 48,   .width = 210,  .height = 68,   .tab_order = 0,   .back_colour = kSilver});
  cb_1           = &add<rt::CommandButton>({.name = "cb_1",           .text = "创建文件夹",      .x = 1495, .y = 4,    .width = 329,  .height = 84,   .tab_order = 10,  .visible = false});
  cb_bh          = &add<rt::CommandButton>({.name = "cb_bh",          .text = "拨号",            .x = 2153, .y = 304,  .width = 288,  .height = 84,   .tab_order = 260, .visible = false});
  cb_tc          = &add<rt::CommandButton>({.name = "cb_tc",          .text = "退出",            .x = 1093, .y = 32,   .width = 283,  .height = 88,   .tab_order = 120});
  cb_dk          = &add<rt::CommandButton>({.name = "cb_dk",          .text = "断开",            .x = 2510, .y = 176,  .width = 283,  .height = 84,   .tab_order = 110, .visible = false});
  cb_lj          = &add<rt::CommandButton>({.name = "cb_lj",          .text = "连接",            .x = 1422, .y = 36,   .width = 293,  .height = 84,   .tab_order = 100, .visible = false});
  uo_1           = &add<ftp::uo_ftp>(      {.name = "uo_1",                                      .x = 457,  .y = 820,  .width = ftp::uo_ftp::kWidth, .height = ftp::uo_ftp::kHeight, .tab_order = 160, .visible = false, .back_colour = kButtonFace});
  cb_localdelete = &add<rt::CommandButton>({.name = "cb_localdelete", .text = "本地删除",        .x = 2473, .y = 12,   .width = 274,  .height = 100,  .tab_order = 80,  .visible = false});
  cbx_sendtype   = &add<rt::CheckBox>(     {.name = "cbx_sendtype",   .text = "BIN传输",         .x = 1815, .y = 164,  .width = 283,  .height = 76,   .tab_order = 170, .visible = false, .back_colour = kWindowFace});
  ddlb_ftp       = &add<rt::DropDownList>( {.name = "ddlb_ftp",                                  .x = 14,   .y = 340,  .width = 1312, .height = 824,  .tab_order = 130, .visible = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .sorted = false});
  cbx_1          = &add<rt::CheckBox>(     {.name = "cbx_1",          .text = "可覆盖",          .x = 1554, .y = 164,  .width = 247,  .height = 76,   .tab_order = 150, .visible = false, .back_colour = kWindowFace});
  gb_2           = &add<rt::SingleLineEdit>({.name = "gb_2",          .text = "本地端",          .x = 343,  .y = 100,  .width = 1047, .height = 68,   .tab_order = 0,   .visible = false, .back_colour = kWindowFace, .border = BorderStyle::None, .display_only = true});
  gb_1           = &add<rt::SingleLineEdit>({.name = "gb_1",          .text = "服务器端：",      .x = 64,   .y = 444,  .width = 1262, .height = 68,   .tab_order = 0,   .visible = false, .back_colour = kWindowFace, .border = BorderStyle::None, .display_only = true});
  st_bar         = &add<rt::StaticText>(   {.name = "st_bar",                                    .x = 1426, .y = 504,  .width = 23,   .height = 1132, .tab_order = 0,   .visible = false, .back_colour = kSplitterBlue});
  cb_delete      = &add<rt::CommandButton>({.name = "cb_delete",      .text = "远程删除",        .x = 2176, .y = 4,    .width = 274,  .height = 100,  .tab_order = 200, .visible = false});
  cb_upload      = &add<rt::CommandButton>({.name = "cb_upload",      .text = "上传",            .x = 704,  .y = 32,   .width = 283,  .height = 88,   .tab_order = 190});
  cb_download    = &add<rt::CommandButton>({.name = "cb_download",    .text = "下载",            .x = 1838, .y = 4,    .width = 165,  .height = 84,   .tab_order = 180, .visible = false});
  dw_local       = &add<filelist::uo_datawindow>({.name = "dw_local",                            .x = 0,    .y = 160,  .width = 3195, .height = 2248, .tab_order = 220, .border = BorderStyle::None});
  st_info        = &add<rt::StaticText>(   {.name = "st_info",        .text = "准备连接...",     .x = 197,  .y = 1664, .width = 2674, .height = 64,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kGreen, .back_colour = kWindowFace});
  st_7           = &add<rt::StaticText>(   {.name = "st_7",           .text = "提示：",          .x = 37,   .y = 1664, .width = 334,  .height = 64,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kRed, .back_colour = kWindowFace});
  sle_filemask   = &add<rt::SingleLineEdit>({.name = "sle_filemask",  .text = "*.*",             .x = 1435, .y = 324,  .width = 658,  .height = 80,   .tab_order = 70,  .visible = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_remotedir  = &add<rt::SingleLineEdit>({.name = "sle_remotedir", .text = "",                .x = 27,   .y = 32,   .width = 1943, .height = 80,   .tab_order = 60,  .visible = false, .enabled = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  st_6           = &add<rt::StaticText>(   {.name = "st_6",           .text = "目录：",          .x = 1248, .y = 264,  .width = 187,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_5           = &add<rt::StaticText>(   {.name = "st_5",           .text = "搜索：",          .x = 1248, .y = 344,  .width = 187,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  // Brought to the top: it lies inside the local pane, and a person must
  // see and reach it there once it is shown.
  dw_remote      = &add<filelist::uo_datawindow>({.name = "dw_remote",                           .x = 1403, .y = 172,  .width = 1353, .height = 1088, .tab_order = 210, .visible = false, .border = BorderStyle::None, .bring_to_top = true});
  st_4           = &add<rt::StaticText>(   {.name = "st_4",           .text = "端口：",          .x = 1248, .y = 184,  .width = 187,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_3           = &add<rt::StaticText>(   {.name = "st_3",           .text = "密      码：",    .x = 91,   .y = 340,  .width = 343,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_2           = &add<rt::StaticText>(   {.name = "st_2",           .text = "用  户  名：",    .x = 91,   .y = 256,  .width = 343,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  st_1           = &add<rt::StaticText>(   {.name = "st_1",           .text = "FTP 服务器：",    .x = 91,   .y = 176,  .width = 343,  .height = 60,   .tab_order = 0,   .visible = false, .enabled = false, .text_colour = kWindowText, .back_colour = kWindowFace, .alignment = rt::Alignment::Center});
  sle_pass       = &add<rt::SingleLineEdit>({.name = "sle_pass",      .text = platform::settings::preset_password(),  .x = 462, .y = 324, .width = 658, .height = 80, .tab_order = 40, .visible = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true, .password = true});
  sle_user       = &add<rt::SingleLineEdit>({.name = "sle_user",      .text = platform::settings::preset_user_name(), .x = 462, .y = 244, .width = 658, .height = 80, .tab_order = 30, .visible = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_server     = &add<rt::SingleLineEdit>({.name = "sle_server",    .text = "127.0.0.1",       .x = 462,  .y = 164,  .width = 658,  .height = 80,   .tab_order = 20,  .visible = false, .back_colour = kFieldWhite, .border = BorderStyle::Lowered, .bring_to_top = true});
  sle_port       = &add<rt::SingleLineEdit>({.name = "sle_port",      .text = "21",              .x = 1435, .y = 164,  .width = 114,  .height = 80,   .tab_order = 50,  .visible = false, .enabled = false, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true});
  gb_3           = &add<rt::GroupBox>(     {.name = "gb_3",                                      .x = 5,    .y = 1636, .width = 2875, .height = 100,  .tab_order = 0,   .visible = false, .text_colour = kWindowText, .back_colour = kWindowFace, .border = BorderStyle::Raised, .font = kStatusFrameFont});
  // Sorted, with one empty item that stays first when the drives are added.
  ddlb_localdir  = &add<rt::DropDownList>( {.name = "ddlb_localdir",                             .x = 270,  .y = 32,   .width = 293,  .height = 636,  .tab_order = 230, .text_colour = kWindowText, .border = BorderStyle::Lowered, .bring_to_top = true, .items = {""}});
  gb_5           = &add<rt::GroupBox>(     {.name = "gb_5",                                      .x = 9,    .y = 504,  .width = 1399, .height = 1132, .tab_order = 240, .visible = false, .text_colour = kGreen, .back_colour = kWhite});
  gb_6           = &add<rt::GroupBox>(     {.name = "gb_6",                                      .x = 1463, .y = 504,  .width = 1403, .height = 1132, .tab_order = 250, .visible = false, .text_colour = kGreen, .back_colour = kWindowBackground, .border = BorderStyle::Raised});
  gb_7           = &add<rt::GroupBox>(     {.name = "gb_7",                                      .x = 37,   .y = 108,  .width = 2834, .height = 320,  .tab_order = 140, .visible = false, .back_colour = kWindowFace, .font = kConnectionFrameFont});
}

// ---- Events: the window's own scripts; the shared ones (the panes, their
// menus, the splitter, the hidden buttons and fields) are bound by
// bind_shared_events. The resize script is empty: the layout stays as
// designed.
void w_sc::bind_events() {
  on("open", [this] { open(); });
  on("resize", [] {});
  on_script(*cb_lj, "clicked", [this] { cb_lj_clicked(); });
  on_stopping_input(*cb_tc, "clicked", Stops::every_listing, [this] { cb_tc_clicked(); });
  bind_shared_events();
}

// ---- Scripts.

void w_sc::open() {
  const OpenParameter parm = split_open_parameter(rt::message().string_parm);
  is_parm = parm.is_parm;
  xm = parm.xm;
  jd = parm.jd;
  dw_remote->set_visible(false);
  fill_fields_from_host();
  if (!open_session_and_panes()) return;  // closed while the local pane was listed
  // This window's own connect button: the connect, the start folder and
  // its listing are over when open returns.
  cb_lj->trigger("clicked");
}

void w_sc::cb_lj_clicked() {
  if (!connect_with_fields()) return;
  dw_remote->set_visible(true);
  dw_local->set_visible(true);
  cb_lj->set_enabled(false);
  cb_dk->set_enabled(true);
  set_connection_fields_enabled(false);
  // The start folder is where the remote navigation is rooted: depth 1.
  // Where it cannot be entered, the window is left as after a connect
  // that failed: the remote pane hidden again.
  if (!enter_parameter_folder({is_parm, xm, jd})) {
    dw_remote->set_visible(false);
    return;
  }
  wf_remotefilelist();
}

void w_sc::cb_tc_clicked() {
  cb_dk_clicked();
  rt::close(*this);
}

void w_sc::cb_upload_clicked() { run_batch(Batch::upload); }

void w_sc::remote_folder_chosen(const std::string& path, int64_t size) {
  rt::message_box(path, std::to_string(size));
}

}  // namespace transfer
