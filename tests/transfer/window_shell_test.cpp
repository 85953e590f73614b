// The combined transfer window as it opens: its controls, the texts shown,
// centring, the select-all of the edit fields, the folder-creation button
// and closing.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialup/open_phone_dialog.h"
#include "dialup/qd_phone.h"
#include "ftp/nvo_ftp.h"
#include "platform/runtime/backend.h"
#include "transfer/w_updown.h"
#include "window_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
using K = rt::Kind;

class WindowShell : public WindowTest {};

struct DesignRow {
  const char* name;
  K kind;
  const char* text;
  int16_t x, y, width, height, tab_order;
  bool visible, enabled;
};

// After open: the panes hidden, the status line written, the port read from
// the new Ftp.Dat, the presets of the settings' defaults; the machine
// reports no Internet connection, so cb_bh is enabled. The local caption gb_2 shows the
// folder the open event listed, and is checked apart too. The splitter, the
// local pane, both captions and the drive list are where the first layout
// (the resize when the window is shown) puts them.
const DesignRow kAfterOpen[] = {
    {"cb_1", K::CommandButton, "创建文件夹", 1495, 4, 329, 84, 10, true, true},
    {"cb_bh", K::CommandButton, "拨号", 2153, 304, 288, 84, 270, true, true},
    {"cb_tc", K::CommandButton, "退出", 2514, 304, 283, 84, 100, true, true},
    {"cb_dk", K::CommandButton, "断开", 2510, 176, 283, 84, 90, true, true},
    {"cb_lj", K::CommandButton, "连接", 2153, 180, 293, 84, 80, true, true},
    {"uo_1", K::UserObject, "", 457, 820, 178, 156, 150, false, true},
    {"cb_localdelete", K::CommandButton, "本地删除", 2473, 12, 274, 100, 70, false, true},
    {"cbx_sendtype", K::CheckBox, "BIN传输", 1815, 164, 283, 76, 160, true, true},
    {"ddlb_ftp", K::DropDownList, "", 14, 340, 1312, 824, 120, false, true},
    {"cbx_1", K::CheckBox, "可覆盖", 1554, 164, 247, 76, 140, true, true},
    {"gb_2", K::SingleLineEdit, "本地端", 1405, 440, 1535, 68, 0, true, true},
    {"gb_1", K::SingleLineEdit, "服务器端：", 32, 444, 1353, 68, 0, true, true},
    {"st_bar", K::StaticText, "", 1385, 536, 20, 1088, 0, true, true},
    {"cb_delete", K::CommandButton, "远程删除", 2176, 4, 274, 100, 190, false, true},
    {"cb_upload", K::CommandButton, "上传", 2002, 4, 165, 84, 180, true, true},
    {"cb_download", K::CommandButton, "下载", 1838, 4, 165, 84, 170, true, true},
    {"dw_local", K::List, "", 1405, 536, 1535, 1092, 210, false, true},
    {"st_info", K::StaticText, "准备连接", 197, 1664, 2674, 64, 0, true, false},
    {"st_7", K::StaticText, "提示：", 37, 1664, 334, 64, 0, true, false},
    {"sle_filemask", K::SingleLineEdit, "*.*", 1435, 324, 658, 80, 60, true, true},
    {"sle_remotedir", K::SingleLineEdit, "", 1435, 244, 658, 80, 50, true, false},
    {"st_6", K::StaticText, "目录：", 1248, 264, 187, 60, 0, true, false},
    {"st_5", K::StaticText, "搜索：", 1248, 344, 187, 60, 0, true, false},
    {"dw_remote", K::List, "", 32, 536, 1353, 1088, 200, false, true},
    {"st_4", K::StaticText, "端口：", 1248, 184, 187, 60, 0, true, false},
    {"st_3", K::StaticText, "密      码：", 91, 340, 343, 60, 0, true, false},
    {"st_2", K::StaticText, "用  户  名：", 91, 256, 343, 60, 0, true, false},
    {"st_1", K::StaticText, "FTP 服务器：", 91, 176, 343, 60, 0, true, false},
    {"sle_pass", K::SingleLineEdit, "qvn19970305", 462, 324, 658, 80, 30, true, true},
    {"sle_user", K::SingleLineEdit, "ftp", 462, 244, 658, 80, 20, true, true},
    {"sle_server", K::SingleLineEdit, "127.0.0.1", 462, 164, 658, 80, 10, true, true},
    {"sle_port", K::SingleLineEdit, "21", 1435, 164, 114, 80, 40, true, false},
    {"gb_3", K::GroupBox, "", 5, 1636, 2875, 100, 0, true, true},
    {"ddlb_localdir", K::DropDownList, "", 1405, 444, 210, 520, 220, true, true},
    {"gb_5", K::GroupBox, "", 9, 504, 1399, 1132, 230, true, true},
    {"gb_6", K::GroupBox, "", 1463, 504, 1403, 1132, 240, true, true},
    {"gb_7", K::GroupBox, "", 37, 108, 2834, 320, 130, true, true},
};

TEST_F(WindowShell, OpensWithEveryControlInItsDesignState) {
  platform::wininet::set_connected_state_source([] { return false; });
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.is_open());
  EXPECT_EQ(w.title(), "");
  EXPECT_EQ(w.width(), 2976);
  EXPECT_EQ(w.height(), 1896);
  EXPECT_TRUE(w.resizable() && w.max_box() && w.min_box() && w.control_menu() && w.client_edge());
  EXPECT_EQ(w.back_colour(), 33287918);
  EXPECT_EQ(w.icon(), "AppIcon!");

  ASSERT_EQ(w.controls().size(), std::size(kAfterOpen));
  for (std::size_t i = 0; i < std::size(kAfterOpen); ++i) {
    const DesignRow& want = kAfterOpen[i];
    const rt::Control& c = *w.controls()[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(c.name(), want.name);
    EXPECT_EQ(c.kind(), want.kind);
    if (c.name() == "gb_2") {
      EXPECT_EQ(c.text(), "        客户端：" + folder_);
    } else {
      EXPECT_EQ(c.text(), want.text);
    }
    EXPECT_EQ(c.x(), want.x);
    EXPECT_EQ(c.y(), want.y);
    EXPECT_EQ(c.width(), want.width);
    EXPECT_EQ(c.height(), want.height);
    EXPECT_EQ(c.tab_order(), want.tab_order);
    EXPECT_EQ(c.visible(), want.visible);
    EXPECT_EQ(c.enabled(), want.enabled);
  }

  // What sets controls apart beyond the table.
  EXPECT_TRUE(w.sle_pass->password());
  EXPECT_TRUE(w.gb_1->display_only() && w.gb_2->display_only());
  EXPECT_EQ(w.gb_1->border(), rt::BorderStyle::None);
  EXPECT_EQ(w.dw_local->border(), rt::BorderStyle::None);
  EXPECT_EQ(w.dw_remote->border(), rt::BorderStyle::None);
  EXPECT_TRUE(w.cbx_sendtype->checked());
  EXPECT_FALSE(w.cbx_1->checked());
  EXPECT_FALSE(w.ddlb_ftp->sorted());
  EXPECT_TRUE(w.ddlb_localdir->sorted());
  EXPECT_EQ(w.st_7->text_colour(), 255);
  EXPECT_EQ(w.st_info->text_colour(), 32768);
  EXPECT_EQ(w.sle_server->back_colour(), 33554431);
  EXPECT_EQ(w.gb_5->back_colour(), 16777215);
  EXPECT_EQ(w.st_bar->back_colour(), 33287918) << "the splitter at rest shows in the window's colour";
  EXPECT_EQ(w.gb_3->font(), (rt::Font{.points = 2, .weight = 700}));
  EXPECT_EQ(w.gb_7->font(), (rt::Font{.face = "黑体", .points = 12}));
  EXPECT_EQ(w.st_1->alignment(), rt::Alignment::Center);

  // Transfers start in binary mode, without overwriting.
  ASSERT_NE(w.n_ftp, nullptr);
  EXPECT_EQ(w.n_ftp->transfer_type(), 2);
  EXPECT_FALSE(w.n_ftp->overwrite());
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(WindowShell, CredentialPresetsComeFromTheSettings) {
  platform::settings::set_override("Credentials", "UserName", "张三");
  platform::settings::set_override("Credentials", "PassWord", "another");
  auto& w = rt::runtime().open_window<w_updown>();
  EXPECT_EQ(w.sle_user->text(), "张三");
  EXPECT_EQ(w.sle_pass->text(), "another");
  EXPECT_EQ(w.is_username, "张三");
  EXPECT_EQ(w.is_password, "another");
}

// Records where the window stood each time its position was set.
class PositionRecorder : public rt::Backend {
 public:
  void property_changed(rt::Object& object, rt::Property property) override {
    if (auto* w = dynamic_cast<rt::Window*>(&object); w && property == rt::Property::Position)
      positions.emplace_back(w->x(), w->y());
  }
  std::vector<std::pair<int16_t, int16_t>> positions;
};

TEST_F(WindowShell, CentresOnTheScreenVerticallyFirst) {
  struct Case { int32_t screen_width, screen_height; int16_t x, y; } cases[] = {
      {3000, 2000, 12, 52},
      {2975, 2000, 0, 52},   // -0.5 truncated toward zero
      {2973, 1895, -1, 0},   // -1.5 and -0.5
      {2976, 1000, 0, -448},
  };
  PositionRecorder recorder;
  for (const auto& c : cases) {
    rt::runtime().reset();
    recorder.positions.clear();
    rt::runtime().attach_backend(&recorder);
    rt::runtime().screen.set_in_units(c.screen_width, c.screen_height);
    auto& w = rt::runtime().open_window<w_updown>();
    SCOPED_TRACE(std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height));
    EXPECT_EQ(w.x(), c.x);
    EXPECT_EQ(w.y(), c.y);
    EXPECT_EQ(recorder.positions.size(), 2u);
    if (!recorder.positions.empty()) {
      EXPECT_EQ(recorder.positions[0], std::make_pair(int16_t{361}, c.y));
    }
  }
  rt::runtime().attach_backend(nullptr);
}

TEST_F(WindowShell, AnEditFieldSelectsItsWholeTextWhenItTakesTheFocus) {
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.sle_server->click());
  EXPECT_EQ(w.sle_server->selected_text(), "127.0.0.1");
  ASSERT_TRUE(w.sle_pass->click());
  EXPECT_EQ(w.sle_pass->selected_text(), "qvn19970305");
  ASSERT_TRUE(w.sle_filemask->click());
  EXPECT_EQ(w.sle_filemask->selected_text(), "*.*");
  w.sle_user->type("李四");
  ASSERT_TRUE(w.sle_server->click());
  ASSERT_TRUE(w.sle_user->click());
  EXPECT_EQ(w.sle_user->selected_text(), "李四");

  // The port and the remote folder are reached only after a disconnect.
  EXPECT_FALSE(w.sle_port->click());
  EXPECT_FALSE(w.sle_remotedir->click());
  ASSERT_TRUE(w.cb_dk->click());
  // The disconnect puts the focus into the server field, which selects it.
  EXPECT_EQ(w.focused(), w.sle_server);
  EXPECT_EQ(w.sle_server->selected_text(), "127.0.0.1");
  ASSERT_TRUE(w.sle_port->click());
  EXPECT_EQ(w.sle_port->selected_text(), "21");
  ASSERT_TRUE(w.sle_remotedir->click());
  EXPECT_EQ(w.sle_remotedir->selected_length(), 0);  // empty: nothing to select
}

class FolderCreation : public WindowTest {
 protected:
  test_support::TempDir share_dir_;
};

TEST_F(FolderCreation, CreatesTheFolderOnTheMappedShareOnce) {
  platform::settings::set_override("FolderCreation", "ShareHost", "fileserver");
  platform::settings::set_override("Shares", "fileserver\\ftp", share_dir_.path().string());
  platform::settings::apply_to_platform();
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.cb_1->click());
  EXPECT_TRUE(std::filesystem::is_directory(share_dir_ / "123"));
  ASSERT_TRUE(w.cb_1->click());  // now it exists
  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "系统提示");
  EXPECT_EQ(boxes[0].text, " 创建'123'文件夹成功");
  EXPECT_EQ(boxes[0].icon, rt::Icon::Information);
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::OK);
  EXPECT_EQ(boxes[1].title, "系统提示");
  EXPECT_EQ(boxes[1].text, " 创建'123'文件夹不成功，检查是不是文件夹已经存在");
}

TEST_F(FolderCreation, FailsWhereNoShareIsMappedOrTheHostIsNotAPlainName) {
  // The default host 127.0.0.1 with no share map.
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.cb_1->click());
  // A host setting that would reach into another share creates nothing.
  platform::settings::set_override("FolderCreation", "ShareHost", "fileserver\\ftp\\x");
  platform::settings::set_override("Shares", "fileserver\\ftp", share_dir_.path().string());
  platform::settings::apply_to_platform();
  ASSERT_TRUE(w.cb_1->click());
  EXPECT_TRUE(std::filesystem::is_empty(share_dir_.path()));
  EXPECT_EQ(box_texts(), (std::vector<std::string>(2, " 创建'123'文件夹不成功，检查是不是文件夹已经存在")));
}

TEST_F(WindowShell, ExitClosesTheWindowAndItsSessionObject) {
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.cb_tc->click());
  EXPECT_TRUE(w.is_closed());
  EXPECT_EQ(w.n_ftp, nullptr);
  EXPECT_TRUE(ftp_dat_exists());  // left as it is
}

TEST_F(WindowShell, TheDialButtonOpensTheDialUpDialog) {
  platform::wininet::set_connected_state_source([] { return false; });  // no Internet connection
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.cb_bh->click());
  auto* dialog = dynamic_cast<dialup::qd_phone*>(rt::runtime().find_window("qd_phone"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog, dialup::phone_dialog());
  EXPECT_TRUE(dialog->is_open());
  EXPECT_EQ(rt::runtime().modal_window(), dialog);
  EXPECT_FALSE(w.cb_lj->click()) << "the dialog is modal";
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Phone.Dat")) << "read from the current folder";

  ASSERT_TRUE(dialog->cb_exit.click());
  EXPECT_FALSE(dialog->is_open());
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(w.st_info->text(), "准备连接") << "nothing is read back";
}

}  // namespace
}  // namespace transfer_test
