// Upload, download, remote and local delete of the rows a person selects,
// against a real FTP server: the question, each file's texts and stop box,
// the rows of both panes, the files on both sides and the total.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "support/ordinary_user.h"
#include "tree_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
using Names = std::vector<std::string>;
using rt::Answer;

const Names kRemoteRoot = {"pub",      "zero.bin",        "a b.txt", "it's.txt",
                           "q?mark.txt", "中文 名.txt", "big.bin", "huge.iso"};

class Batch : public TreeTest {
 protected:
  std::string local(const std::string& name) const { return folder_ + "\\" + name; }
  static void expect_same_row(const filelist::uo_datawindow& a, const std::string& name,
                              const filelist::uo_datawindow& b) {
    const int32_t ra = row_named(a, name), rb = row_named(b, name);
    ASSERT_GT(ra, 0) << name;
    ASSERT_GT(rb, 0) << name;
    EXPECT_EQ(a.GetItemNumber(ra, "filesize"), b.GetItemNumber(rb, "filesize")) << name;
    EXPECT_EQ(a.GetItemDateTime(ra, "filetime"), b.GetItemDateTime(rb, "filetime")) << name;
  }
};

TEST_F(Batch, UploadOfAShiftAndCtrlSelection) {
  auto& w = connect();
  click(*w.dw_local, "empty.dat");
  click(*w.dw_local, "up 1.txt", shift);
  click(*w.dw_local, "上传.bin", ctrl);
  const Names chosen = {"empty.dat", "a b.txt", "it's.txt", "up 1.txt", "上传.bin"};
  ASSERT_EQ(selected_names(*w.dw_local), chosen);
  const int32_t ab_row = row_named(*w.dw_remote, "a b.txt");

  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  ASSERT_TRUE(w.cb_upload->click());

  Names expected = {"正在检索需上传的文件，请稍候...", "[是否将使选择的本地文件上传到远程目录 \"/\" ？]"};
  for (const auto& name : chosen) {
    expected.push_back("正在上传文件 " + local(name) + " ，请稍候...");
    expected.push_back(local(name) + "上传成功");
  }
  expected.push_back("共5个文件被上传。");
  expected.push_back("[共5个文件被上传。]");
  EXPECT_EQ(timeline.seen, expected);

  for (const auto& name : chosen) EXPECT_EQ(remote_file(name), local_file(name)) << name;
  // Names already listed keep their rows, with the local size and time (the
  // apostrophe finds its own row); the others are appended, unsorted.
  Names rows = kRemoteRoot;
  for (const char* added : {"empty.dat", "up 1.txt", "上传.bin"}) rows.push_back(added);
  EXPECT_EQ(names(*w.dw_remote), rows);
  EXPECT_EQ(row_named(*w.dw_remote, "a b.txt"), ab_row);
  for (const auto& name : chosen) expect_same_row(*w.dw_local, name, *w.dw_remote);
  EXPECT_TRUE(selected_names(*w.dw_local).empty());

  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "提示");
  EXPECT_EQ(boxes[0].icon, rt::Icon::Question);
  EXPECT_EQ(boxes[0].buttons, rt::Buttons::YesNo);
  EXPECT_EQ(boxes[0].default_button, 2);
  EXPECT_EQ(boxes[1].title, "提示");
  EXPECT_EQ(boxes[1].icon, rt::Icon::Information);
  EXPECT_EQ(boxes[1].buttons, rt::Buttons::OK);
}

TEST_F(Batch, AFailingUploadGetsItsStopBoxAndTheWalkGoesOn) {
  auto& w = connect();
  select(*w.dw_local, {"a b.txt", "it's.txt", "up 1.txt"});
  fs::remove(dir_ / "it's.txt");  // gone since the listing
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  ASSERT_TRUE(w.cb_upload->click());
  EXPECT_EQ(timeline.seen, (Names{"正在检索需上传的文件，请稍候...",
                                  "[是否将使选择的本地文件上传到远程目录 \"/\" ？]",
                                  "正在上传文件 " + local("a b.txt") + " ，请稍候...",
                                  local("a b.txt") + "上传成功",
                                  "正在上传文件 " + local("it's.txt") + " ，请稍候...",
                                  local("it's.txt") + "上传失败",
                                  "[" + local("it's.txt") + "上传失败。]",
                                  "正在上传文件 " + local("up 1.txt") + " ，请稍候...",
                                  local("up 1.txt") + "上传成功",
                                  "共2个文件被上传。",
                                  "[共2个文件被上传。]"}));
  EXPECT_EQ(rt::runtime().boxes.shown()[1].icon, rt::Icon::StopSign);
  EXPECT_EQ(remote_file("up 1.txt"), local_file("up 1.txt"));
  EXPECT_EQ(remote_file("it's.txt"), content(4, 'i')) << "the server's file is untouched";
  EXPECT_EQ(w.dw_remote->GetItemNumber(row_named(*w.dw_remote, "it's.txt"), "filesize"), 4);
  EXPECT_TRUE(selected_names(*w.dw_local).empty()) << "failed files are deselected too";
}

// A file uploaded from a folder that everyone may write to: a link that
// someone else put there is not followed to a file of the person's, which
// would then go to the server. Links are followed as the kernel's
// protected-links rule follows them, whether or not that rule is switched
// on: the person's own, the folder owner's, and any in a folder that is not
// sticky. The window runs as an ordinary user (support/ordinary_user.h).
TEST_F(Batch, AnUploadReadsNoFileThroughALinkSomeoneElsePlanted) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by other users can only be made as root";
  constexpr uid_t kSomeoneElse = 65533;
  test_support::TempDir own;  // the person's own files, elsewhere
  const fs::path notes = own / "notes.txt";
  put(notes, content(30, 'n'));
  test_support::give_to_ordinary_user(own.path());
  test_support::give_to_ordinary_user(notes);
  ASSERT_EQ(::chmod(own.path().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
  const std::string question = "是否将使选择的本地文件上传到远程目录 \"/\" ？";
  struct Case {
    const char* what;
    uid_t link_owner;
    mode_t folder_mode;  // the test's folder belongs to root
    bool followed;
  } cases[] = {
      {"someone else's link in a sticky folder everyone may write to", kSomeoneElse, 01777, false},
      {"the person's own link there", test_support::ordinary_user(), 01777, true},
      {"a link of the folder's owner there", 0, 01777, true},
      {"someone else's link in a folder that is not sticky", kSomeoneElse, 0777, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::runtime().reset();
    fs::remove(root_->path() / "data.txt");
    fs::remove(dir_ / "data.txt");
    fs::create_symlink(notes, dir_ / "data.txt");
    ASSERT_EQ(::lchown((dir_ / "data.txt").c_str(), c.link_owner, c.link_owner), 0);
    ASSERT_EQ(::chown(dir_.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), c.folder_mode), 0);
    server_->clear_commands();
    {
      test_support::AsOrdinaryUser person;
      auto& w = connect();
      select(*w.dw_local, {"data.txt"});
      rt::runtime().boxes.answer(Answer::Yes);
      ASSERT_TRUE(w.cb_upload->click());
    }
    if (c.followed) {
      EXPECT_EQ(box_texts(), (Names{question, "共1个文件被上传。"}));
      EXPECT_EQ(remote_file("data.txt"), content(30, 'n'));
    } else {
      EXPECT_EQ(box_texts(), (Names{question, local("data.txt") + "上传失败。", "共0个文件被上传。"}));
      EXPECT_FALSE(fs::exists(root_->path() / "data.txt")) << "the person's file went to the server";
      for (const auto& command : server_->commands()) EXPECT_NE(command, "STOR data.txt");
    }
    EXPECT_EQ(test_support::read_file(notes), content(30, 'n'));
  }
}

TEST_F(Batch, AnsweringNoTouchesNothing) {
  auto& w = connect();
  select(*w.dw_local, {"up 1.txt", "上传.bin"});
  select(*w.dw_remote, {"zero.bin", "big.bin"});
  struct Case { rt::CommandButton* button; const char* search; } cases[] = {
      {w.cb_upload, "正在检索需上传的文件，请稍候..."},
      {w.cb_download, "正在检索需下载的文件，请稍候..."},
      {w.cb_delete, "正在检索需删除的远程文件，请稍候..."},
      {w.cb_localdelete, "正在检索需删除的本地文件，请稍候..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->name());
    rt::runtime().boxes.clear();
    rt::runtime().boxes.answer(Answer::No);
    c.button->trigger("clicked");  // the deletes are hidden; their menu items trigger them
    EXPECT_EQ(rt::runtime().boxes.shown().size(), 1u);
    EXPECT_EQ(w.st_info->text(), c.search);
  }
  EXPECT_EQ(selected_names(*w.dw_local), (Names{"up 1.txt", "上传.bin"}));
  EXPECT_EQ(selected_names(*w.dw_remote), (Names{"zero.bin", "big.bin"}));
  EXPECT_FALSE(fs::exists(root_->path() / "up 1.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "zero.bin"));
  EXPECT_TRUE(fs::exists(root_->path() / "big.bin"));
  EXPECT_TRUE(fs::exists(dir_ / "上传.bin"));
  EXPECT_EQ(names(*w.dw_remote), kRemoteRoot);
}

TEST_F(Batch, WhatComesBeforeTheWalkAndNothingSelected) {
  auto& w = rt::runtime().open_window<w_updown>();
  struct Case { rt::CommandButton* button; const char* box; } before_connecting[] = {
      {w.cb_upload, "请先连接到Ftp服务器。"},
      {w.cb_download, "请选择须下载的文件。"},
      {w.cb_delete, "请选择须删除的文件。"},
  };
  for (const auto& c : before_connecting) {
    SCOPED_TRACE(c.button->name());
    rt::runtime().boxes.clear();
    c.button->trigger("clicked");
    EXPECT_EQ(box_texts(), Names{c.box});
    EXPECT_EQ(w.st_info->text(), "准备连接") << "no status text";
  }

  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  rt::runtime().boxes.clear();
  ASSERT_TRUE(w.cb_upload->click());  // no local row selected
  EXPECT_EQ(box_texts(), Names{"请选择须上传的文件。"});
  EXPECT_EQ(w.st_info->text(), "准备完毕");

  // Selected "." and ".." rows are never handled and count as nothing.
  double_click(*w.dw_remote, "pub");
  double_click(*w.dw_remote, "empty");
  select(*w.dw_remote, {".", ".."});
  select(*w.dw_local, {".", ".."});
  struct After { rt::CommandButton* button; const char* search; const char* box; } cases[] = {
      {w.cb_download, "正在检索需下载的文件，请稍候...", "请选择须下载的文件。"},
      {w.cb_delete, "正在检索需删除的远程文件，请稍候...", "请选择须删除的文件。"},
      {w.cb_localdelete, "正在检索需删除的本地文件，请稍候...", "请选择须删除的文件。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->name());
    rt::runtime().boxes.clear();
    c.button->trigger("clicked");
    EXPECT_EQ(box_texts(), Names{c.box});
    EXPECT_EQ(w.st_info->text(), c.search);
  }
  EXPECT_EQ(selected_names(*w.dw_remote), (Names{".", ".."}));
}

TEST_F(Batch, UploadIntoAConnectedRootThatListsNothing) {
  for (const auto& entry : fs::directory_iterator(root_->path())) fs::remove_all(entry.path());
  auto& w = connect();
  ASSERT_EQ(w.dw_remote->RowCount(), 0);
  select(*w.dw_local, {"up 1.txt"});
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_upload->click());
  EXPECT_EQ(box_texts(), (Names{"是否将使选择的本地文件上传到远程目录 \"/\" ？", "共1个文件被上传。"}));
  EXPECT_EQ(remote_file("up 1.txt"), local_file("up 1.txt"));
  EXPECT_EQ(names(*w.dw_remote), Names{"up 1.txt"});
}

TEST_F(Batch, DownloadOfASelection) {
  auto& w = connect();
  const Names chosen = {"zero.bin", "q?mark.txt", "中文 名.txt", "big.bin"};
  select(*w.dw_remote, chosen);
  auto timeline = std::make_unique<Timeline>(*w.st_info);
  timeline->answers = {Answer::Yes};
  ASSERT_TRUE(w.cb_download->click());
  Names expected = {"正在检索需下载的文件，请稍候...", "[是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？]"};
  for (const auto& name : chosen) {
    expected.push_back("正在下载文件 /" + name + " ，请稍候...");
    expected.push_back("/" + name + "下载成功");
  }
  expected.push_back("共4个文件被下载。");
  expected.push_back("[共4个文件被下载。]");
  EXPECT_EQ(timeline->seen, expected);
  timeline.reset();
  for (const auto& name : chosen) {
    EXPECT_EQ(local_file(name), remote_file(name)) << name;
    expect_same_row(*w.dw_remote, name, *w.dw_local);
  }
  const Names rows = names(*w.dw_local);
  EXPECT_EQ(Names(rows.end() - 4, rows.end()), chosen) << "appended in the walk's order";
  EXPECT_TRUE(selected_names(*w.dw_remote).empty());

  // In a folder below the root the path takes a slash before the name.
  double_click(*w.dw_remote, "pub");
  select(*w.dw_remote, {"readme.txt"});
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  EXPECT_EQ(box_texts().back(), "共1个文件被下载。");
  EXPECT_EQ(local_file("readme.txt"), remote_file("pub/readme.txt"));
}

TEST_F(Batch, FailingDownloadsAndOverwrite) {
  auto& w = connect();
  select(*w.dw_remote, {"pub", "a b.txt", "it's.txt", "zero.bin"});
  fs::remove(root_->path() / "it's.txt");  // gone since the listing
  const int32_t local_ab = row_named(*w.dw_local, "a b.txt");
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  // A folder goes to the call like a file; a local file that exists is not
  // replaced while overwriting is off.
  EXPECT_EQ(box_texts(), (Names{"是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？", "/pub下载失败。",
                                "/a b.txt下载失败。", "/it's.txt下载失败。", "共1个文件被下载。"}));
  EXPECT_EQ(local_file("a b.txt"), content(10, 'A'));
  EXPECT_EQ(local_file("it's.txt"), content(11, 'I'));
  EXPECT_TRUE(fs::is_empty(dir_ / "sub 子") == false);
  EXPECT_FALSE(fs::exists(dir_ / "pub"));
  EXPECT_EQ(local_file("zero.bin"), "");
  EXPECT_TRUE(fs::exists(dir_ / "zero.bin"));

  ASSERT_TRUE(w.cbx_1->click());  // 可覆盖
  select(*w.dw_remote, {"a b.txt"});
  rt::runtime().boxes.clear();
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  EXPECT_EQ(box_texts().back(), "共1个文件被下载。");
  EXPECT_EQ(local_file("a b.txt"), remote_file("a b.txt"));
  EXPECT_EQ(row_named(*w.dw_local, "a b.txt"), local_ab) << "the row of that name takes the file";
  expect_same_row(*w.dw_remote, "a b.txt", *w.dw_local);
}

TEST_F(Batch, ADownloadNameThatWouldLeaveTheFolderIsRefused) {
  put(root_->path() / "D:evil.txt", "evil");
  test_support::TempDir drive_d;
  platform::kernel32::set_drive_map({{'D', drive_d.path().string()}});
  auto& w = connect();
  select(*w.dw_remote, {"D:evil.txt"});
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  ASSERT_TRUE(w.cb_download->click());
  EXPECT_EQ(timeline.seen, (Names{"正在检索需下载的文件，请稍候...",
                                  "[是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？]",
                                  "正在下载文件 /D:evil.txt ，请稍候...", "/D:evil.txt下载失败",
                                  "[/D:evil.txt下载失败。]", "共0个文件被下载。", "[共0个文件被下载。]"}));
  EXPECT_TRUE(fs::is_empty(drive_d.path()));
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "D:evil.txt"));
}

TEST_F(Batch, ANameWithAColonThatIsNoDriveDownloads) {
  put(root_->path() / "12:30.log", content(9, 'c'));
  auto& w = connect();
  select(*w.dw_remote, {"12:30.log"});
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  ASSERT_TRUE(w.cb_download->click());
  EXPECT_EQ(timeline.seen, (Names{"正在检索需下载的文件，请稍候...",
                                  "[是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？]",
                                  "正在下载文件 /12:30.log ，请稍候...", "/12:30.log下载成功", "共1个文件被下载。",
                                  "[共1个文件被下载。]"}));
  EXPECT_EQ(local_file("12:30.log"), content(9, 'c'));
  EXPECT_GT(row_named(*w.dw_local, "12:30.log"), 0);
}

TEST_F(Batch, RemoteDeleteOfAdjacentRowsVisitsTheRowThatMovesUp) {
  auto& w = connect();
  click(*w.dw_remote, "a b.txt");
  click(*w.dw_remote, "中文 名.txt", shift);
  click(*w.dw_remote, "pub", ctrl);
  fs::remove(root_->path() / "q?mark.txt");  // gone since the listing
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  w.cb_delete->trigger("clicked");
  EXPECT_EQ(timeline.seen, (Names{"正在检索需删除的远程文件，请稍候...", "[是否将所选择的远程文件删除？]",
                                  "正在删除远程文件 pub", "/pub删除失败", "[/pub删除失败。]",
                                  "正在删除远程文件 a b.txt", "/a b.txt删除成功",
                                  "正在删除远程文件 it's.txt", "/it's.txt删除成功",
                                  "正在删除远程文件 q?mark.txt", "/q?mark.txt删除失败", "[/q?mark.txt删除失败。]",
                                  "正在删除远程文件 中文 名.txt", "/中文 名.txt删除成功",
                                  "共3个远程文件被删除。", "[共3个远程文件被删除。]"}));
  for (const char* gone : {"a b.txt", "it's.txt", "中文 名.txt"}) EXPECT_FALSE(fs::exists(root_->path() / gone));
  EXPECT_TRUE(fs::is_directory(root_->path() / "pub"));
  EXPECT_EQ(names(*w.dw_remote), (Names{"pub", "zero.bin", "q?mark.txt", "big.bin", "huge.iso"}));
  EXPECT_EQ(selected_names(*w.dw_remote), (Names{"pub", "q?mark.txt"})) << "failed rows stay selected";
  EXPECT_EQ(names(*w.dw_local).size(), 11u) << "the other pane is not touched";
}

TEST_F(Batch, LocalDeleteOfAdjacentRows) {
  auto& w = connect();
  click(*w.dw_local, "a b.txt");
  click(*w.dw_local, "up 1.txt", shift);
  click(*w.dw_local, "sub 子", ctrl);
  fs::remove(dir_ / "it's.txt");
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes};
  w.cb_localdelete->trigger("clicked");
  EXPECT_EQ(timeline.seen, (Names{"正在检索需删除的本地文件，请稍候...", "[是否将所选择的本地文件删除？]",
                                  "正在删除本地文件 sub 子", local("sub 子") + "删除失败",
                                  "[" + local("sub 子") + "删除失败。]", "正在删除本地文件 a b.txt",
                                  local("a b.txt") + "删除成功", "正在删除本地文件 it's.txt",
                                  local("it's.txt") + "删除失败", "[" + local("it's.txt") + "删除失败。]",
                                  "正在删除本地文件 up 1.txt", local("up 1.txt") + "删除成功",
                                  "共2个本地文件被删除。", "[共2个本地文件被删除。]"}));
  EXPECT_FALSE(fs::exists(dir_ / "a b.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "up 1.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "sub 子" / "inner.txt"));
  EXPECT_EQ(row_named(*w.dw_local, "a b.txt"), 0);
  EXPECT_EQ(selected_names(*w.dw_local), (Names{"sub 子", "it's.txt"}));
  EXPECT_EQ(names(*w.dw_remote), kRemoteRoot);
}

// A name an older program wrote in the Chinese code page (its raw GBK
// bytes) is listed in its GB18030 reading, uploads and is deleted by it.
TEST_F(Batch, ALocalNameInTheChineseCodePageIsListedUploadedAndDeleted) {
  const std::string gbk = "\xbe\xc9\xce\xc4\xbc\xfe.txt";  // 旧文件.txt
  put(dir_ / gbk, content(15, 'g'));
  put(dir_ / "\xff\xfe.txt", "unreadable");  // neither UTF-8 nor GB18030: not listed
  auto& w = connect();
  ASSERT_GT(row_named(*w.dw_local, "旧文件.txt"), 0);
  EXPECT_EQ(w.dw_local->GetItemNumber(row_named(*w.dw_local, "旧文件.txt"), "filesize"), 15);
  EXPECT_EQ(names(*w.dw_local).size(), 12u) << "the unreadable name is left out";

  select(*w.dw_local, {"旧文件.txt"});
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(w.cb_upload->click());
  EXPECT_EQ(box_texts().back(), "共1个文件被上传。");
  EXPECT_EQ(remote_file("旧文件.txt"), content(15, 'g'));
  EXPECT_GT(row_named(*w.dw_remote, "旧文件.txt"), 0);

  select(*w.dw_local, {"旧文件.txt"});
  rt::runtime().boxes.answer(Answer::Yes);
  w.cb_localdelete->trigger("clicked");
  EXPECT_EQ(box_texts().back(), "共1个本地文件被删除。");
  EXPECT_FALSE(fs::exists(dir_ / gbk));
  EXPECT_EQ(row_named(*w.dw_local, "旧文件.txt"), 0);
}

TEST_F(Batch, AtADriveRootThePathHasOneBackslash) {
  test_support::TempDir drive_d;
  put(drive_d / "x.txt", "x");
  platform::kernel32::set_drive_map({{'D', drive_d.path().string()}});
  auto& w = connect();
  ASSERT_TRUE(w.ddlb_localdir->choose(2));
  ASSERT_EQ(names(*w.dw_local), Names{"x.txt"});
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes, Answer::Yes};
  select(*w.dw_local, {"x.txt"});
  ASSERT_TRUE(w.cb_upload->click());
  select(*w.dw_local, {"x.txt"});  // the upload cleared the selection
  w.cb_localdelete->trigger("clicked");
  EXPECT_EQ(timeline.seen,
            (Names{"正在检索需上传的文件，请稍候...", "[是否将使选择的本地文件上传到远程目录 \"/\" ？]",
                   "正在上传文件 D:\\x.txt ，请稍候...", "D:\\x.txt上传成功", "共1个文件被上传。", "[共1个文件被上传。]",
                   "正在检索需删除的本地文件，请稍候...", "[是否将所选择的本地文件删除？]", "正在删除本地文件 x.txt",
                   "D:\\x.txt删除成功", "共1个本地文件被删除。", "[共1个本地文件被删除。]"}));
  EXPECT_EQ(remote_file("x.txt"), "x");
  EXPECT_FALSE(fs::exists(drive_d / "x.txt"));
  EXPECT_EQ(w.dw_local->RowCount(), 0);
}

TEST_F(Batch, ALocalFolderThatCannotBeNamedTouchesNoFile) {
  auto& w = connect();
  select(*w.dw_local, {"up 1.txt"});
  // C: moves elsewhere: the local pane's folder lies on no drive now, and
  // the folder query gives "?".
  test_support::TempDir elsewhere;
  platform::kernel32::set_drive_map({{'C', elsewhere.path().string()}});
  ASSERT_EQ(w.n_ftp->uf_getcurrentdir(), "?");
  Timeline timeline(*w.st_info);
  timeline.answers = {Answer::Yes, Answer::Yes};
  w.cb_localdelete->trigger("clicked");
  ASSERT_TRUE(w.cb_upload->click());
  EXPECT_EQ(timeline.seen,
            (Names{"正在检索需删除的本地文件，请稍候...", "[是否将所选择的本地文件删除？]", "正在删除本地文件 up 1.txt",
                   "?up 1.txt删除失败", "[?up 1.txt删除失败。]", "共0个本地文件被删除。", "[共0个本地文件被删除。]",
                   "正在检索需上传的文件，请稍候...", "[是否将使选择的本地文件上传到远程目录 \"/\" ？]",
                   "正在上传文件 ?up 1.txt ，请稍候...", "?up 1.txt上传失败", "[?up 1.txt上传失败。]",
                   "共0个文件被上传。", "[共0个文件被上传。]"}));
  EXPECT_TRUE(fs::exists(dir_ / "up 1.txt"));
  EXPECT_FALSE(fs::exists(root_->path() / "up 1.txt"));

  // Nor can the folder be listed again: the pane, its caption and the
  // status line stay as they are.
  const Names shown = names(*w.dw_local);
  double_click(*w.dw_local, ".");
  EXPECT_EQ(names(*w.dw_local), shown);
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_EQ(w.st_info->text(), "共0个文件被上传。");
  // The caption's double click then looks for drive C.
  ASSERT_TRUE(w.gb_2->double_click());
  EXPECT_EQ(w.ddlb_localdir->selected_index(), w.ddlb_localdir->find_item("C:\\"));
  EXPECT_GT(w.ddlb_localdir->selected_index(), 0);
}

}  // namespace
}  // namespace transfer_test
