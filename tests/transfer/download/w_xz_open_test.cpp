// The download window as the host opens it: its controls, the parameter
// and the host variables, the connection and its start folder, a failed
// connection, and the exit.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/protect/protect.h"
#include "xz_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_xz;

Names shown_controls(const w_xz& w) {
  Names out;
  for (const rt::Control* c : w.controls())
    if (c->visible()) out.push_back(c->name());
  return out;
}

using XzOpen = XzTest;

TEST_F(XzOpen, BuiltWith36ControlsOfWhichTwelveAreShown) {
  w_xz w;  // created, not opened
  EXPECT_EQ(w.title(), "下载文件");
  EXPECT_EQ(w.width(), 3771);
  EXPECT_EQ(w.height(), 2088);
  EXPECT_EQ(w.type(), rt::WindowType::Main);
  EXPECT_FALSE(w.resizable());
  EXPECT_FALSE(w.min_box());
  EXPECT_FALSE(w.max_box());
  ASSERT_EQ(w.controls().size(), 36u);
  EXPECT_EQ(w.controls().front()->name(), "st_8");
  EXPECT_EQ(w.controls().back()->name(), "gb_7");
  EXPECT_EQ(w.gb_5, nullptr);
  EXPECT_EQ(w.gb_6, nullptr);
  EXPECT_EQ(shown_controls(w), (Names{"st_8", "cb_tc", "gb_2", "gb_1", "st_bar", "cb_download", "dw_local", "st_info",
                                      "st_7", "dw_remote", "gb_3", "ddlb_localdir"}));
  EXPECT_EQ(w.st_8->text(), "下载盘符：");
  EXPECT_EQ(w.cb_download->text(), "下载");
  EXPECT_FALSE(w.st_info->enabled()) << "the status line shows as disabled text";
  EXPECT_EQ(w.ddlb_localdir->total_items(), 0);
}

TEST_F(XzOpen, TheHostsValuesConnectAndTheStartFolderIsListed) {
  w_xz w;
  Timeline seen(*w.st_info);
  ASSERT_TRUE(rt::open(w, "  A1,B2  "));

  EXPECT_EQ(w.is_parm, "A1,B2");
  EXPECT_EQ(w.xm, "A1");
  EXPECT_EQ(w.jd, "B2");
  EXPECT_EQ(w.sle_server->text(), "127.0.0.1");
  EXPECT_EQ(w.sle_user->text(), "alice");
  EXPECT_EQ(w.sle_port->text(), std::to_string(server_->port())) << "the port comes from Ftp.Dat";
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(w.n_ftp->transfer_type(), 2) << "binary";
  const auto centred = [](int32_t screen_pixels, rt::Axis axis, int16_t size) {
    return static_cast<int16_t>((rt::pixels_to_units(screen_pixels, axis) - size) / 2);
  };
  EXPECT_EQ(w.x(), centred(rt::screen_width(), rt::Axis::X, w.width()));
  EXPECT_EQ(w.y(), centred(rt::screen_height(), rt::Axis::Y, w.height()));

  // What the person sees: both panes, the start folder's rows (no way up
  // from it), its path in the caption, and the texts on the status line.
  EXPECT_EQ(names(*w.dw_remote), (Names{"empty", "X", "report.txt"}));
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/文件管理/B2/A1");
  EXPECT_EQ(row_named(*w.dw_local, "up.txt") > 0, true);
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  EXPECT_TRUE(w.st_info->visible());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  const Names texts(seen.seen.begin(), seen.seen.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "准备连接"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "正在连接到Ftp服务器：127.0.0.1，请稍候..."), texts.end());

  // The start folder is the root of the navigation.
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(folder_changes(), (Names{"/文件管理/B2/A1"}));

  // The controls as connected: only the exit and download stay to be pressed.
  EXPECT_FALSE(w.cb_lj->enabled());
  EXPECT_TRUE(w.cb_dk->enabled());
  EXPECT_TRUE(w.cb_tc->enabled());
  for (rt::SingleLineEdit* field : {w.sle_server, w.sle_user, w.sle_pass, w.sle_port, w.sle_filemask, w.sle_remotedir})
    EXPECT_FALSE(field->enabled()) << field->name();
  EXPECT_EQ(shown_controls(w).size(), 12u);
  for (const std::string& drive : w.ddlb_localdir->items()) EXPECT_EQ(drive.size(), 3u) << "no empty item: " << drive;
}

// Each parameter form, as the server sees it: the folder the window tries,
// and where it ends when that folder is not there (not connected, with
// nothing else asked for).
TEST_F(XzOpen, EachParameterFormTriesItsStartFolder) {
  struct Case {
    const char* parameter;
    const char* is_parm;
    const char* tried;
    bool refused;
  };
  const Case cases[] = {
      // "/文件管理//" is /文件管理 to the server, which is there.
      {"一般文件", "一般文件", "/文件管理//", false},
      {"  加密文件  ", "加密文件", "/文件管理//", false},
      {"一般文件,B2", "一般文件,B2", "/文件管理/B2/一般文件", true},
      {"A1", "A1", "/文件管理/A1/", true},
      {"Z,E", "Z,E", "/文件管理/E/Z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    server_->clear_commands();
    rt::runtime().boxes.clear();
    auto& w = open(c.parameter);
    EXPECT_EQ(w.is_parm, c.is_parm);
    EXPECT_EQ(folder_changes(), Names{c.tried});
    EXPECT_EQ(w.sle_remotedir->text(), c.refused ? "" : c.tried);
    EXPECT_EQ(w.il_dir, 1);
    EXPECT_EQ(box_texts(), c.refused ? Names{"设置远程目录错误。"} : Names{});
    EXPECT_EQ(w.n_ftp->uf_isconnected(), !c.refused);
    EXPECT_EQ(w.st_info->text(), c.refused ? "" : "已成功地连接到服务器端");
    rt::close(w);
  }
}

// A parameter part that would climb out of its level is never sent: the
// person sees what a missing start folder shows, and the window is left as
// a connect that failed leaves it, with no folder of the server listed.
TEST_F(XzOpen, AParameterThatWouldClimbIsNotSent) {
  for (const char* parameter : {"..,..", "x,../../ftp", "A1,B2\\..\\..", " .. ,B2"}) {
    SCOPED_TRACE(parameter);
    server_->clear_commands();
    rt::runtime().boxes.clear();
    auto& w = open(parameter);
    EXPECT_EQ(folder_changes(), Names{});
    EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
    EXPECT_FALSE(w.n_ftp->uf_isconnected());
    EXPECT_EQ(w.sle_remotedir->text(), "");
    EXPECT_EQ(w.il_dir, 1);
    EXPECT_EQ(w.dw_remote->RowCount(), 0);
    EXPECT_EQ(w.st_info->text(), "");
    rt::close(w);
  }
}

TEST_F(XzOpen, AFailedConnectKeepsBothPanesShownAndRefusesAnUpload) {
  transfer::host_variables().sle_pass1 = "wrong";
  auto& w = open("A1,B2");
  EXPECT_EQ(box_texts(), Names{"不能连接主机 127.0.0.1 。"});
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(w.dw_remote->visible());
  EXPECT_TRUE(w.dw_local->visible());
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_GT(row_named(*w.dw_local, "up.txt"), 0);
  EXPECT_EQ(w.st_info->text(), "");
  EXPECT_EQ(w.sle_remotedir->text(), "");

  // The values that failed were recorded as a new entry, the password in
  // its protected form, never in clear.
  const auto lines = ftp_dat_lines();
  const auto stored = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("PassWord=") && l != "PassWord=s3cret";
  });
  ASSERT_NE(stored, lines.end());
  EXPECT_TRUE(platform::protect::is_protected(stored->substr(9)));
  EXPECT_EQ(platform::protect::unprotect_text(stored->substr(9)), "wrong");

  // 上传 from the local pane's menu: only the box that asks to connect.
  rt::runtime().boxes.clear();
  ASSERT_TRUE(w.dw_local->right_click(w.dw_local->point_at_cell(row_named(*w.dw_local, "up.txt"), "filename")));
  ASSERT_TRUE(rt::runtime().popups.choose("上传"));
  EXPECT_EQ(box_texts(), Names{"请先连接到Ftp服务器。"});
  EXPECT_EQ(w.st_info->text(), "");
}

TEST_F(XzOpen, ExitClosesTheWindowWithoutDisconnectingFirst) {
  w_xz w;
  ASSERT_TRUE(rt::open(w, "A1,B2"));
  Timeline seen(*w.st_info);
  const int32_t rows = w.dw_remote->RowCount();
  ASSERT_TRUE(w.cb_tc->click());
  EXPECT_TRUE(w.is_closed());
  EXPECT_EQ(w.n_ftp, nullptr);
  EXPECT_TRUE(seen.seen.empty()) << "no disconnect texts";
  EXPECT_TRUE(w.dw_remote->visible());
  EXPECT_EQ(w.dw_remote->RowCount(), rows);
  // The connection ends with the window all the same, not left open.
  const Names commands = server_->commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "QUIT"), commands.end());
}

}  // namespace
}  // namespace transfer_test
