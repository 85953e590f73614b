// The download window's remote navigation, rooted in the folder it started
// in, its downloads into the local folder, the upload from the local
// pane's menu, and the splitter.
#include <gtest/gtest.h>

#include "support/ftp_servers.h"
#include "xz_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_xz;

using XzNavigation = XzTest;

TEST_F(XzNavigation, IntoFoldersAndBackOutButNeverAboveTheStartFolder) {
  w_xz w;
  ASSERT_TRUE(rt::open(w, "A1,B2"));
  Timeline seen(*w.st_info);
  const int before = logins();

  double_click(*w.dw_remote, "X");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "Y", "x.txt"}));
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/文件管理/B2/A1/X");
  // Reconnected for the new listing; no box between the connecting text
  // and the rows.
  EXPECT_EQ(logins(), before + 1);
  ASSERT_FALSE(seen.seen.empty());
  EXPECT_EQ(seen.seen.front(), "正在连接到Ftp服务器：127.0.0.1，请稍候...");
  EXPECT_EQ(seen.seen.back(), "已成功地连接到服务器端");
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());

  double_click(*w.dw_remote, "Y");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X\\Y");
  EXPECT_EQ(w.il_dir, 3);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "y.txt"}));

  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "Y", "x.txt"}));

  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"empty", "X", "report.txt"})) << "no way up from the start folder";

  // Down again after the way back: the depth still matches the path.
  double_click(*w.dw_remote, "X");
  double_click(*w.dw_remote, "Y");
  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "Y", "x.txt"}));
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(XzNavigation, DoubleClicksThatLeadNowhereDoNothing) {
  auto& w = open("A1,B2");
  double_click(*w.dw_remote, "X");
  {
    Timeline seen(*w.st_info);
    const int before = logins();
    double_click(*w.dw_remote, "x.txt");  // a file
    double_click(*w.dw_remote, ".");
    rt::EventArgs below = w.dw_remote->point_at_cell(w.dw_remote->RowCount(), "filename");
    below.ypos = static_cast<int16_t>(below.ypos + 400);
    below.row = 0;
    EXPECT_TRUE(w.dw_remote->double_click(below));
    EXPECT_EQ(logins(), before) << "no reconnect";
    EXPECT_TRUE(seen.seen.empty()) << "no status text";
    EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  }
  // Back at the start folder, a ".." row (as a server of its own might
  // list one) leads nowhere either.
  double_click(*w.dw_remote, "..");
  ASSERT_EQ(w.il_dir, 1);
  const int32_t row = w.dw_remote->InsertRow(0);
  w.dw_remote->SetItem(row, "filename", "..");
  w.dw_remote->SetItem(row, "filesize", -1);
  {
    Timeline seen(*w.st_info);
    const int before = logins();
    double_click(*w.dw_remote, "..");
    EXPECT_EQ(logins(), before);
    EXPECT_TRUE(seen.seen.empty());
    EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  }
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

// The folder field is empty only where no connect has written it; the
// navigation then starts from the base folder of the parameter: the kind's
// own folder of shared material, which the person cannot climb out of.
TEST_F(XzNavigation, WithoutAFolderAKindWordStartsInItsSharedMaterialFolder) {
  auto& w = open("一般文件");
  ASSERT_EQ(w.sle_remotedir->text(), "/文件管理//");
  w.sle_remotedir->set_text("");
  const int32_t row = w.dw_remote->InsertRow(0);  // a folder row to double-click
  w.dw_remote->SetItem(row, "filename", "X");
  w.dw_remote->SetItem(row, "filesize", -1);

  double_click(*w.dw_remote, "X");
  EXPECT_EQ(w.sle_remotedir->text(), "\\ftp\\共享资料\\一般文件\\X");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "guide.txt"}));

  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "\\ftp\\共享资料\\一般文件");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"X"})) << "no way up out of the kind's folder";
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

// A folder that cannot be entered (here removed after it was listed): one
// box, and the person stays in the folder they were in, which is listed
// again; where that is gone too, in the start folder; never above it.
TEST_F(XzNavigation, AFolderThatCannotBeEnteredLeavesThePersonWhereTheyWere) {
  auto& w = open("A1,B2");
  const fs::path start = root_->path() / "文件管理" / "B2" / "A1";
  double_click(*w.dw_remote, "X");
  fs::remove_all(start / "X" / "Y");
  double_click(*w.dw_remote, "Y");
  EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/文件管理/B2/A1/X");
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "x.txt"}));
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");

  // The folder the person is in goes as well: back in the start folder.
  rt::runtime().boxes.clear();
  fs::create_directories(start / "X" / "Z");
  double_click(*w.dw_remote, "..");
  double_click(*w.dw_remote, "X");
  ASSERT_EQ(names(*w.dw_remote), (Names{".", "..", "Z", "x.txt"}));
  fs::remove_all(start / "X");
  double_click(*w.dw_remote, "Z");
  EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"empty", "report.txt"}));

  // And where the start folder itself is gone, nothing is listed: the
  // server's own folders above it stay out of reach.
  rt::runtime().boxes.clear();
  fs::remove_all(start);
  double_click(*w.dw_remote, "empty");
  EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  for (const std::string& folder : folder_changes())
    EXPECT_EQ(folder.rfind("/文件管理/B2/A1", 0), 0u) << folder;
}

// The reconnect of a double click fails (here the server went away): the
// session object's box, an empty status line, and the pane, the folder
// field and the depth as they were.
TEST_F(XzNavigation, AFailedReconnectKeepsThePaneAndItsFolder) {
  test_support::PyFtpdServer own({.backslash = true});
  const uint16_t port = own.start(root_->path(), "alice", "s3cret");
  ASSERT_NE(port, 0) << own.server_output();
  write_alice_entry(port);
  auto& w = open("A1,B2");
  double_click(*w.dw_remote, "X");
  ASSERT_EQ(w.il_dir, 2);
  own.stop();

  double_click(*w.dw_remote, "Y");
  EXPECT_EQ(box_texts(), Names{"不能连接主机 127.0.0.1 。"});
  EXPECT_EQ(w.st_info->text(), "");
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "Y", "x.txt"}));
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1\\X");
  EXPECT_EQ(w.il_dir, 2);

  // Without a connection the download, once confirmed, stops at the
  // session object's box and fetches nothing.
  rt::runtime().boxes.clear();
  select(*w.dw_remote, {"x.txt"});
  rt::runtime().boxes.answer(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  ASSERT_GE(box_texts().size(), 2u);
  EXPECT_EQ(box_texts()[1], "请先连接FTP服务器。");
  EXPECT_EQ(box_texts().back(), "共0个文件被下载。");
  EXPECT_FALSE(fs::exists(dir_ / "x.txt"));
}

TEST_F(XzNavigation, DownloadsTheSelectionIntoTheLocalFolder) {
  w_xz w;
  ASSERT_TRUE(rt::open(w, "A1,B2"));
  double_click(*w.dw_remote, "X");
  // A file of the same name is already here: it is kept, and the batch
  // goes on with the next file.
  put(dir_ / "x.txt", "mine");
  put(root_->path() / "文件管理" / "B2" / "A1" / "X" / "more.txt", content(7, 'm'));
  double_click(*w.dw_remote, "..");
  double_click(*w.dw_remote, "X");
  select(*w.dw_remote, {"more.txt", "x.txt"});

  Timeline seen(*w.st_info);
  seen.answers.push_back(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());

  EXPECT_EQ(local_file("more.txt"), content(7, 'm'));
  EXPECT_EQ(local_file("x.txt"), "mine");
  const std::string question = "是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？";
  // The rows are walked in the pane's order: by size, x.txt first.
  EXPECT_EQ(seen.seen, (Names{"正在检索需下载的文件，请稍候...", "[" + question + "]",
                              "正在下载文件 /文件管理/B2/A1/X/x.txt ，请稍候...", "/文件管理/B2/A1/X/x.txt下载失败",
                              "[/文件管理/B2/A1/X/x.txt下载失败。]",
                              "正在下载文件 /文件管理/B2/A1/X/more.txt ，请稍候...", "/文件管理/B2/A1/X/more.txt下载成功",
                              "共1个文件被下载。", "[共1个文件被下载。]"}));
  EXPECT_GT(row_named(*w.dw_local, "more.txt"), 0);
  EXPECT_EQ(w.dw_remote->GetSelectedRow(0), 0) << "the selection is cleared";
}

// A colon is a good name character on this system, but this window
// downloads plain names only: nothing is called for such a file.
TEST_F(XzNavigation, ADownloadNameWithAColonIsRefusedBeforeAnyCall) {
  put(root_->path() / "文件管理" / "B2" / "A1" / "12:30.log", content(4, 'c'));
  w_xz w;
  ASSERT_TRUE(rt::open(w, "A1,B2"));
  select(*w.dw_remote, {"12:30.log", "report.txt"});
  server_->clear_commands();
  Timeline seen(*w.st_info);
  seen.answers.push_back(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  const std::string question = "是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？";
  EXPECT_EQ(seen.seen, (Names{"正在检索需下载的文件，请稍候...", "[" + question + "]",
                              "正在下载文件 /文件管理/B2/A1/12:30.log ，请稍候...", "/文件管理/B2/A1/12:30.log下载失败",
                              "[/文件管理/B2/A1/12:30.log下载失败。]",
                              "正在下载文件 /文件管理/B2/A1/report.txt ，请稍候...",
                              "/文件管理/B2/A1/report.txt下载成功", "共1个文件被下载。", "[共1个文件被下载。]"}));
  EXPECT_FALSE(fs::exists(dir_ / "12:30.log"));
  EXPECT_EQ(local_file("report.txt"), content(9, 'r'));
  for (const auto& c : server_->commands()) EXPECT_EQ(c.find("12:30"), std::string::npos) << c;
}

// The upload needs a connection, not rows: an empty remote folder takes
// files too.
TEST_F(XzNavigation, UploadsFromTheLocalMenuIntoAnEmptyStartFolder) {
  auto& w = open("Z,E");
  ASSERT_EQ(w.dw_remote->RowCount(), 0);
  ASSERT_TRUE(w.dw_local->right_click(w.dw_local->point_at_cell(row_named(*w.dw_local, "up.txt"), "filename")));
  rt::runtime().boxes.answer(rt::Answer::Yes);
  ASSERT_TRUE(rt::runtime().popups.choose("上传"));
  EXPECT_EQ(remote_file(fs::path("文件管理") / "E" / "Z" / "up.txt"), local_file("up.txt"));
  EXPECT_EQ(names(*w.dw_remote), Names{"up.txt"});
  EXPECT_EQ(w.st_info->text(), "共1个文件被上传。");
}

TEST_F(XzNavigation, TheLocalCaptionPutsTheDriveListOnTheCurrentDrive) {
  auto& w = open("A1,B2");
  ASSERT_TRUE(w.gb_2->double_click());
  ASSERT_GT(w.ddlb_localdir->total_items(), 0);
  EXPECT_EQ(w.ddlb_localdir->text(), folder_.substr(0, 3));
  EXPECT_EQ(w.focused(), w.ddlb_localdir);
}

TEST_F(XzNavigation, AfterASplitterDragTheDriveListStandsAtTheLocalCaption) {
  auto& w = open("A1,B2");
  rt::StaticText& bar = *w.st_bar;
  ASSERT_TRUE(bar.mouse_down(rt::mouse_flags::Left, 10, 100));
  ASSERT_TRUE(bar.mouse_move(rt::mouse_flags::Left, static_cast<int16_t>(1200 - bar.window_x()), 120));
  ASSERT_TRUE(bar.mouse_up(0, static_cast<int16_t>(1200 - bar.window_x()), 120));
  EXPECT_EQ(w.dw_local->x(), 1200 + w.st_bar->width());
  EXPECT_EQ(w.gb_2->x(), w.dw_local->x());
  EXPECT_EQ(w.ddlb_localdir->x(), w.gb_2->x());
  EXPECT_EQ(w.st_8->x(), 1989) << "the label stays";
}

// Plain pyftpdlib, like other Unix servers, takes "\" as part of a name:
// each level the navigation joins with "\" is refused there, and the same
// path with "/" is entered instead, without a box.
TEST_F(XzNavigation, AServerThatTakesBackslashesAsNameCharactersIsWalkedWithSlashes) {
  test_support::PyFtpdServer plain;
  const uint16_t port = plain.start(root_->path(), "alice", "s3cret");
  ASSERT_NE(port, 0) << plain.server_output();
  write_alice_entry(port);
  auto& w = open("A1,B2");
  ASSERT_EQ(names(*w.dw_remote), (Names{"empty", "X", "report.txt"})) << "the start folder is written with \"/\"";

  double_click(*w.dw_remote, "X");
  double_click(*w.dw_remote, "Y");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1/X/Y");
  EXPECT_EQ(w.il_dir, 3);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "y.txt"}));
  double_click(*w.dw_remote, "..");
  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(names(*w.dw_remote), (Names{"empty", "X", "report.txt"}));
  EXPECT_TRUE(box_texts().empty());
  Names tried;
  for (const auto& c : plain.commands())
    if (c.rfind("CWD ", 0) == 0) tried.push_back(c.substr(4));
  // Each folder as built first, then with "/"; the way back up goes by
  // paths the server entered before.
  EXPECT_EQ(tried, (Names{"/文件管理/B2/A1", "/文件管理/B2/A1\\X", "/文件管理/B2/A1/X", "/文件管理/B2/A1/X\\Y",
                          "/文件管理/B2/A1/X/Y", "/文件管理/B2/A1/X", "/文件管理/B2/A1"}));
}

}  // namespace
}  // namespace transfer_test
