// The upload window against a real FTP server: opened by the host with a
// parameter and its server, user and password, it connects at once, enters
// the folder the parameter names and uploads what the person selects.
#include <gtest/gtest.h>

#include "platform/protect/protect.h"
#include "support/file_writes.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"
#include "tree_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_sc;
using Names = std::vector<std::string>;
using rt::Answer;

// The start folder of the parameter "A1,B2" on the server.
const char* const kStart = "文件管理/B2/A1";

class Upload : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    fs::create_directories(root_->path() / kStart / "docs");
    put(root_->path() / kStart / "old.txt", content(3, 'o'));
    put(root_->path() / kStart / "docs" / "plan.txt", content(8, 'p'));
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
  }
  void TearDown() override {
    transfer::host_variables() = {};
    TreeTest::TearDown();
  }

  static w_sc& open(const std::string& parameter = "A1,B2") {
    return rt::runtime().open_window<w_sc>(parameter);
  }
  static Names visible_controls(const w_sc& w) {
    Names out;
    for (const rt::Control* c : w.controls())
      if (c->visible()) out.push_back(c->name());
    return out;
  }
  static std::string in_start(const std::string& name) { return remote_file(std::string(kStart) + "/" + name); }
  static bool server_saw(const std::string& command) {
    for (const auto& c : server_->commands())
      if (c == command) return true;
    return false;
  }
};

TEST_F(Upload, OpensConnectedInTheFolderItsParameterNames) {
  w_sc& w = open("  A1,B2  ");
  EXPECT_EQ(w.title(), "上传文件");
  EXPECT_EQ(w.is_parm, "A1,B2");
  EXPECT_EQ(w.xm, "A1");
  EXPECT_EQ(w.jd, "B2");
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(box_texts().empty()) << box_texts()[0];
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/文件管理/B2/A1");
  // The start folder is the root of the window's navigation: no way up.
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"docs", "old.txt"}));
  EXPECT_GT(row_named(*w.dw_local, "up 1.txt"), 0);
  // The host's values, the port of the default entry, binary transfers.
  EXPECT_EQ(w.sle_user->text(), "alice");
  EXPECT_EQ(w.sle_pass->text(), "s3cret");
  EXPECT_EQ(w.sle_port->text(), port_text());
  EXPECT_TRUE(w.cbx_sendtype->checked());
  EXPECT_FALSE(w.cb_lj->enabled());
  EXPECT_TRUE(w.cb_dk->enabled());
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  // Only the drive list, the local pane, 上传, 退出 and now the remote pane.
  EXPECT_EQ(visible_controls(w), (Names{"st_8", "cb_tc", "cb_upload", "dw_local", "dw_remote", "ddlb_localdir"}));
  EXPECT_EQ(w.controls().size(), 38u);
  EXPECT_EQ(w.controls().front()->name(), "st_8");
  EXPECT_EQ(w.controls().back()->name(), "gb_7");
  EXPECT_EQ(w.ddlb_localdir->item_text(1), "") << "the empty design item stays first";
  EXPECT_GT(w.ddlb_localdir->total_items(), 1);
}

// A fixed window, centred on the screen; resizing moves nothing.
TEST_F(Upload, IsCentredOnTheScreenAndKeepsItsLayout) {
  rt::runtime().screen.set_in_units(4000, 3000);
  w_sc& w = open();
  EXPECT_EQ(w.x(), (4000 - 3246) / 2);
  EXPECT_EQ(w.y(), (3000 - 2524) / 2);
  EXPECT_FALSE(w.resizable());
  EXPECT_FALSE(w.max_box());
  EXPECT_FALSE(w.min_box());
  EXPECT_EQ(w.back_colour(), 12632256);
  w.trigger("resize");
  EXPECT_EQ(w.dw_local->x(), 0);
  EXPECT_EQ(w.dw_local->width(), 3195);
  EXPECT_EQ(w.dw_remote->x(), 1403);
  EXPECT_EQ(w.dw_remote->width(), 1353);
  EXPECT_FALSE(w.st_bar->visible());
}

// The hidden dial button is enabled only on a machine that reports no
// Internet connection.
TEST_F(Upload, TheDialButtonIsEnabledOnlyWithoutAnInternetConnection) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    platform::wininet::set_connected_state_source([connected] { return connected; });
    w_sc& w = open();
    EXPECT_EQ(w.cb_bh->enabled(), !connected);
    ASSERT_EQ(rt::close(w), 1);
  }
}

// A parameter is a name and a department, not a path: parts that climb or
// hold separators are not sent to the server at all. The person is told as
// for a missing start folder, and the window is left as a connect that
// failed leaves it, with no folder of the server entered or listed.
TEST_F(Upload, AParameterThatWouldLeadOutsideTheFileStoreIsNotTried) {
  for (const char* parameter : {"..,..", "A1,../../pub", "x/../../..,B2", "A1,B2\\..\\.."}) {
    SCOPED_TRACE(parameter);
    rt::runtime().boxes.clear();
    server_->clear_commands();
    w_sc& w = open(parameter);
    EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
    EXPECT_FALSE(w.n_ftp->uf_isconnected());
    for (const auto& c : server_->commands()) {
      EXPECT_FALSE(c.starts_with("CWD")) << c;
      EXPECT_FALSE(c.starts_with("MLSD") || c.starts_with("LIST")) << c;
    }
    EXPECT_EQ(visible_controls(w), (Names{"st_8", "cb_tc", "cb_upload", "dw_local", "ddlb_localdir"}));
    EXPECT_EQ(w.sle_remotedir->text(), "");
    EXPECT_EQ(w.il_dir, 1);
    ASSERT_TRUE(w.cb_tc->click());
  }
}

TEST_F(Upload, UploadsTheSelectedFilesIntoTheStartFolder) {
  w_sc& w = open();
  select(*w.dw_local, {"up 1.txt", "上传.bin", "a b.txt"});
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_upload->click());

  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "是否将使选择的本地文件上传到远程目录 \"/文件管理/B2/A1\" ？");
  EXPECT_EQ(boxes[1].text, "共3个文件被上传。");
  EXPECT_EQ(in_start("up 1.txt"), local_file("up 1.txt"));
  EXPECT_EQ(in_start("上传.bin"), local_file("上传.bin")) << "binary, byte for byte";
  EXPECT_EQ(in_start("a b.txt"), local_file("a b.txt"));
  EXPECT_EQ(remote_file("a b.txt"), content(4, 'a')) << "the root's file of that name is untouched";
  EXPECT_EQ(names(*w.dw_remote), (Names{"docs", "old.txt", "a b.txt", "up 1.txt", "上传.bin"}));
  EXPECT_TRUE(selected_names(*w.dw_local).empty());
}

TEST_F(Upload, ExitDisconnectsThenCloses) {
  w_sc& w = open();
  ftp::nvo_ftp* session = w.n_ftp.get();
  bool panes_hidden_at_close = false;
  bool disconnected_at_close = false;
  w.on("closequery", [&] {
    panes_hidden_at_close = !w.dw_remote->visible() && !w.dw_local->visible() && w.dw_remote->RowCount() == 0;
    disconnected_at_close = !session->uf_isconnected();
  });
  ASSERT_TRUE(w.cb_tc->click());
  EXPECT_TRUE(w.is_closed());
  EXPECT_EQ(w.n_ftp, nullptr);
  EXPECT_TRUE(panes_hidden_at_close);
  EXPECT_TRUE(disconnected_at_close);
  EXPECT_EQ(w.st_info->text(), "已与服务器断开连接");
}

// The control menu's close does not run the disconnect script: the
// session goes with the window, and the connection ends with it (QUIT),
// not left open on the server.
TEST_F(Upload, ClosingFromTheControlMenuDropsTheSessionWithoutTheDisconnectScript) {
  w_sc& w = open();
  ASSERT_FALSE(server_saw("QUIT"));
  ASSERT_EQ(rt::close(w), 1);
  EXPECT_EQ(w.n_ftp, nullptr);
  EXPECT_TRUE(w.dw_remote->visible());
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  EXPECT_TRUE(server_saw("QUIT"));
}

TEST_F(Upload, RecordsTheHostsConnectionWithItsPasswordProtectedAndMatchesItNextTime) {
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=bob", "PassWord=x", "Port=" + port_text()});
  ASSERT_TRUE(open().n_ftp->uf_isconnected());
  const Names lines = ftp_dat_lines();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(Names(lines.begin(), lines.begin() + 3), (Names{"[Option]", "Total=2", "DefaultIndex=2"}));
  EXPECT_EQ(Names(lines.begin() + 10, lines.end()),
            (Names{"[Connect2]", "ServerName=127.0.0.1", "UserName=alice", lines[13], "Port=" + port_text()}));
  ASSERT_TRUE(lines[13].starts_with("PassWord="));
  const std::string stored = lines[13].substr(9);
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_EQ(platform::protect::unprotect_text(stored).value_or(""), "s3cret");

  // The next window finds the entry: nothing is appended.
  ASSERT_TRUE(open().n_ftp->uf_isconnected());
  EXPECT_EQ(ftp_dat_lines(), lines);
}

// An Ftp.Dat that counts many entries but holds none of them: each of the
// open's reads of the file writes the defaults back once, not key by key
// (which took minutes for a few thousand entries), and the file ends as
// the reading rule leaves it.
TEST_F(Upload, AnFtpDatOfManyMissingEntriesIsWrittenOncePerRead) {
  const int kEntries = 300;
  write_ftp_dat({"[Option]", "Total=" + std::to_string(kEntries), "DefaultIndex=1", "", "[Connect1]",
                 "Port=" + port_text()});
  test_support::FileWrites writes(dir_.path(), "Ftp.Dat");
  ASSERT_TRUE(open().n_ftp->uf_isconnected());
  // The list, then the match test with the new entry; the list read again
  // finds every key.
  EXPECT_EQ(writes.count(), 2);

  const std::string total = std::to_string(kEntries + 1);
  Names expected = {"[Option]", "Total=" + total, "DefaultIndex=" + total, "", "[Connect1]", "Port=" + port_text(),
                    "ServerName=127.0.0.1", "UserName=user", "PassWord=kimo"};
  for (int n = 2; n <= kEntries; ++n) {
    const Names entry = {"", "[Connect" + std::to_string(n) + "]", "ServerName=127.0.0.1", "UserName=user",
                         "PassWord=kimo", "Port=21"};
    expected.insert(expected.end(), entry.begin(), entry.end());
  }
  const Names lines = ftp_dat_lines();
  ASSERT_EQ(lines.size(), expected.size() + 6);
  EXPECT_TRUE(lines_match(Names(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected));
  EXPECT_EQ(Names(lines.end() - 6, lines.end()),
            (Names{"", "[Connect" + total + "]", "ServerName=127.0.0.1", "UserName=alice", lines[lines.size() - 2],
                   "Port=" + port_text()}));
  EXPECT_EQ(platform::protect::unprotect_text(lines[lines.size() - 2].substr(9)).value_or(""), "s3cret");
}

TEST_F(Upload, AFailedConnectLeavesTheLocalPaneAndEveryUploadFails) {
  transfer::host_variables().sle_pass1 = "wrong";
  w_sc& w = open();
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(box_texts(), Names{"不能连接主机 127.0.0.1 。"});
  EXPECT_EQ(visible_controls(w), (Names{"st_8", "cb_tc", "cb_upload", "dw_local", "ddlb_localdir"}));
  EXPECT_EQ(w.st_info->text(), "");

  // The drive list's empty first item names no folder: the same one is listed again.
  const Names local = names(*w.dw_local);
  ASSERT_TRUE(w.ddlb_localdir->choose(1));
  EXPECT_EQ(names(*w.dw_local), local);
  EXPECT_EQ(w.n_ftp->uf_getcurrentdir(), folder_);

  rt::runtime().boxes.clear();
  select(*w.dw_local, {"up 1.txt"});
  rt::runtime().boxes.answer({Answer::OK, Answer::Yes});  // the folder query's notice, then the question
  ASSERT_TRUE(w.cb_upload->click());
  const Names texts = box_texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "请先连接FTP服务器。");
  EXPECT_EQ(texts.back(), "共0个文件被上传。");

  ASSERT_TRUE(w.cb_tc->click());
  EXPECT_TRUE(w.is_closed());
}

// Inside the start folder a double click goes one level down and ".."
// back up, with the box titled with the new path.
TEST_F(Upload, FoldersInsideTheStartFolderAreEnteredAndLeft) {
  w_sc& w = open();
  rt::runtime().boxes.clear();
  double_click(*w.dw_remote, "docs");
  ASSERT_EQ(rt::runtime().boxes.shown().size(), 1u);
  EXPECT_EQ(rt::runtime().boxes.shown()[0].title, "/文件管理/B2/A1/docs");
  EXPECT_EQ(rt::runtime().boxes.shown()[0].text, "-1");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/文件管理/B2/A1/docs");
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "plan.txt"}));

  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"docs", "old.txt"}));
}

TEST_F(Upload, ThePanesMenusUploadDownloadAndDelete) {
  w_sc& w = open();
  // Local: 上传 on a file row uploads the selection.
  const int32_t local_row = row_named(*w.dw_local, "it's.txt");
  ASSERT_TRUE(w.dw_local->right_click(w.dw_local->point_at_cell(local_row, "filename")));
  ASSERT_NE(rt::runtime().popups.last(), nullptr);
  EXPECT_EQ(rt::runtime().popups.last()->items.size(), 5u);
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(rt::runtime().popups.choose("上传"));
  EXPECT_EQ(in_start("it's.txt"), local_file("it's.txt"));

  // Remote: 下载 lands in the local folder, 删除 removes it on the server.
  const int32_t remote_row = row_named(*w.dw_remote, "old.txt");
  ASSERT_TRUE(w.dw_remote->right_click(w.dw_remote->point_at_cell(remote_row, "filename")));
  EXPECT_EQ(rt::runtime().popups.last()->items.size(), 6u);
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(rt::runtime().popups.choose("下载"));
  EXPECT_EQ(local_file("old.txt"), content(3, 'o'));

  ASSERT_TRUE(w.dw_remote->right_click(w.dw_remote->point_at_cell(row_named(*w.dw_remote, "old.txt"), "filename")));
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(rt::runtime().popups.choose("删除"));
  EXPECT_FALSE(fs::exists(root_->path() / kStart / "old.txt"));
  EXPECT_EQ(row_named(*w.dw_remote, "old.txt"), 0);

  // A folder row refuses.
  rt::runtime().boxes.clear();
  ASSERT_TRUE(w.dw_remote->right_click(w.dw_remote->point_at_cell(row_named(*w.dw_remote, "docs"), "filename")));
  ASSERT_TRUE(rt::runtime().popups.choose("删除"));
  EXPECT_EQ(box_texts(), Names{"删除目录功能暂未实现。"});
  EXPECT_TRUE(fs::exists(root_->path() / kStart / "docs"));
}

// "12:30.log" is a good name on this system and the combined window takes
// it; this window downloads plain names only and calls nothing for it.
TEST_F(Upload, ADownloadNameWithAColonIsRefusedBeforeAnyCall) {
  put(root_->path() / kStart / "12:30.log", content(5, 'c'));
  w_sc& w = open();
  server_->clear_commands();
  ASSERT_TRUE(w.dw_remote->right_click(w.dw_remote->point_at_cell(row_named(*w.dw_remote, "12:30.log"), "filename")));
  rt::runtime().boxes.clear();
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(rt::runtime().popups.choose("下载"));
  const std::string path = "/" + std::string(kStart) + "/12:30.log";
  EXPECT_EQ(box_texts(), (Names{"是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？", path + "下载失败。",
                                "共0个文件被下载。"}));
  EXPECT_FALSE(fs::exists(dir_ / "12:30.log"));
  for (const auto& c : server_->commands()) EXPECT_EQ(c.rfind("RETR", 0), std::string::npos) << c;
}

}  // namespace
}  // namespace transfer_test
