// Both panes as the window lists them, and moving them from folder to
// folder by double clicks and the drive list, against a real FTP server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/runtime/event_sources.h"
#include "support/ordinary_user.h"
#include "tree_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
using Names = std::vector<std::string>;

// Listings are compared as whole vectors, so the order counts as much as the names. It agrees with
// rising sizes where these tests give them: q?mark.txt 12, big.bin 3145745, huge.iso 4294967295,
// with the folder pub (-1) in front.
const Names kRemoteRoot = {"pub",      "zero.bin",        "a b.txt", "it's.txt",
                           "q?mark.txt", "中文 名.txt", "big.bin", "huge.iso"};
const Names kLocalFolder = {".",        "..",       "D:notes", "sub 子",  "empty.dat", "a b.txt",
                            "it's.txt", "up 1.txt", "Ftp.Dat", "上传.bin", "five.img"};

// Adds nothing to the tree fixture but the suite's name. Its tests use folder_ as the path the
// window shows, with backslashes, and dir_ as the real directory behind it: a folder made as dir_
// / "locked" is reached as folder_ + "\\locked".
class PaneListing : public TreeTest {};

TEST_F(PaneListing, OpeningListsTheLocalFolderSortedWithItsCaptionAndStatus) {
  auto& w = rt::runtime().open_window<w_updown>();
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_EQ(w.gb_1->text(), "服务器端：");  // until the first remote listing
  EXPECT_EQ(names(*w.dw_local), kLocalFolder);
  const auto& p = *w.dw_local;
  // The number -1 is what makes a row a folder, and the pane shows a word in its place. An empty
  // file holds 0 and must not be taken for one.
  EXPECT_EQ(p.GetItemNumber(row_named(p, "sub 子"), "filesize"), -1);
  EXPECT_EQ(p.display_text(row_named(p, "sub 子"), "filesize"), "文件夹");
  EXPECT_EQ(p.GetItemNumber(row_named(p, "empty.dat"), "filesize"), 0);
  EXPECT_EQ(p.GetItemNumber(row_named(p, "上传.bin"), "filesize"), (2 << 20) + 3);
  // Sizes are 64-bit: a 5 GiB file is not cut to its low 32 bits (1 GiB).
  EXPECT_EQ(p.display_text(row_named(p, "five.img"), "filesize"), "5368709120");
  EXPECT_TRUE(p.IsReadOnly());
  EXPECT_EQ(w.dw_local->ii_select_behavior, filelist::select_extended);
  EXPECT_EQ(w.dw_remote->ii_select_behavior, filelist::select_extended);
  EXPECT_EQ(w.st_info->text(), "准备连接");  // the open event's last word
}

TEST_F(PaneListing, ConnectingListsTheRemoteRootWithoutDotRows) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  // Has to exist before the click, since it collects the status texts while the connection and the
  // listing run.
  Timeline timeline(*w.st_info);
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_EQ(names(*w.dw_remote), kRemoteRoot);
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/");
  const auto& p = *w.dw_remote;
  EXPECT_EQ(p.GetItemNumber(row_named(p, "q?mark.txt"), "filesize"), 12) << "a name with the separator in it";
  EXPECT_EQ(p.GetItemNumber(row_named(p, "big.bin"), "filesize"), (3 << 20) + 17);
  // 4 GiB - 1 in 32 bits would read -1 and show as a folder.
  EXPECT_EQ(p.display_text(row_named(p, "huge.iso"), "filesize"), "4294967295");
  // The colour depends on the same test as the folder word: 0 for a file, 255 for a folder. A size
  // wrapped to -1 would turn this row's colour as well as its text.
  EXPECT_EQ(p.text_colour(row_named(p, "huge.iso"), "filename"), 0);
  EXPECT_EQ(p.text_colour(row_named(p, "pub"), "filename"), 255);
  const std::string prefix = "正在提取远程目录：/下的文件";
  ASSERT_GE(timeline.seen.size(), 3u);
  EXPECT_EQ(timeline.seen[1], prefix + "列表，请稍候...");
  EXPECT_EQ(timeline.seen[2].rfind(prefix + "：", 0), 0u) << timeline.seen[2];
  // With eight rows this is 11 texts: one before the listing, the start text at index 1, one for
  // each row at 2 to 9, and the closing text at 10.
  EXPECT_EQ(timeline.seen.size(), 3 + kRemoteRoot.size()) << "one text per row, between start and end";
  EXPECT_EQ(timeline.seen.back(), "已成功地连接到服务器端");
}

TEST_F(PaneListing, DoubleClicksWalkTheRemoteFoldersByTheWorkedPaths) {
  auto& w = connect();
  // One double click and what it must leave behind. The steps run in one window and each starts
  // from the folder the step before reached, so they can't be reordered. The depth is 1 at the
  // root and grows by one for each path part: /pub/soft/v1 is 4.
  struct Step {
    const char* row;
    const char* field;
    int32_t depth;
    Names rows;
  } steps[] = {
      {"pub", "/pub", 2, {".", "..", "empty", "soft", "readme.txt"}},
      {"soft", "/pub/soft", 3, {".", "..", "v1", "deep.txt"}},
      {"v1", "/pub/soft/v1", 4, {".", ".."}},
      {"..", "/pub/soft", 3, {".", "..", "v1", "deep.txt"}},
      {"..", "/pub", 2, {".", "..", "empty", "soft", "readme.txt"}},
      {"empty", "/pub/empty", 3, {".", ".."}},
      {"..", "/pub", 2, {".", "..", "empty", "soft", "readme.txt"}},
      {"..", "/", 1, kRemoteRoot},
      {"pub", "/pub", 2, {".", "..", "empty", "soft", "readme.txt"}},  // from the field's "/"
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.row) + " -> " + s.field);
    // Counted anew for each step, so the check asks for exactly one more login, not a total.
    const int before = logins();
    rt::runtime().boxes.clear();
    double_click(*w.dw_remote, s.row);
    EXPECT_EQ(logins(), before + 1) << "every folder change reconnects";
    EXPECT_EQ(w.sle_remotedir->text(), s.field);
    EXPECT_EQ(w.il_dir, s.depth);
    EXPECT_EQ(names(*w.dw_remote), s.rows);
    // The root has no .. row to look up, so the step that returns there skips this check.
    if (s.depth > 1) {
      EXPECT_TRUE(w.dw_remote->IsItemNull(row_named(*w.dw_remote, ".."), "filetime"));
    }
    EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
    EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  }
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/pub");
}

// The first step has no earlier double click to build on: /pub typed in the field must give depth
// 2 and the base for /pub/soft, and .. must lead back to /pub rather than to the root.
TEST_F(PaneListing, AStartFolderFromTheFieldIsTheBaseOfTheFirstStep) {
  auto& w = connect("/pub");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "empty", "soft", "readme.txt"}));
  double_click(*w.dw_remote, "soft");
  EXPECT_EQ(w.sle_remotedir->text(), "/pub/soft");
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/pub/soft");
  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.sle_remotedir->text(), "/pub");
  EXPECT_EQ(w.il_dir, 2);
}

TEST_F(PaneListing, ClicksThatLeadNowhereDoNothing) {
  auto& w = connect("/pub");
  // A double click is also a click, and a click on a caption sorts: compare
  // the rows in any order.
  auto sorted = [](Names n) {
    std::sort(n.begin(), n.end());
    return n;
  };
  const Names shown = sorted(names(*w.dw_remote));
  const int before = logins();
  // A marker text. A listing writes its own status texts, so finding this one unchanged at the end
  // shows that no listing ran in either pane.
  w.wf_info("as it was");
  // Row 0 stands for the captions. The second point starts on row 1 and is then moved down to 8
  // units above the pane's lower edge. Both points are taken from the remote pane and used on the
  // local one too.
  const rt::EventArgs header = w.dw_remote->point_at_cell(0, "filename");
  rt::EventArgs below = w.dw_remote->point_at_cell(1, "filename");
  below.ypos = static_cast<int16_t>(w.dw_remote->height() - 8);
  for (const rt::EventArgs& at : {header, below}) {
    EXPECT_TRUE(w.dw_remote->double_click(at));
    EXPECT_TRUE(w.dw_local->double_click(at));
  }
  // Tried on the remote pane alone: a double click on the local . lists that folder again and
  // would replace the marker text.
  double_click(*w.dw_remote, ".");           // the folder itself
  double_click(*w.dw_remote, "readme.txt");  // a file starts no transfer
  double_click(*w.dw_local, "empty.dat");    // size 0 is a file: only -1 marks a folder
  EXPECT_EQ(logins(), before);
  EXPECT_EQ(w.st_info->text(), "as it was");
  EXPECT_EQ(sorted(names(*w.dw_remote)), shown);
  EXPECT_EQ(w.sle_remotedir->text(), "/pub");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(PaneListing, AFolderThatCannotBeEnteredFallsBackToTheRoot) {
  auto& w = connect();
  // The row pub is still in the pane, so the double click goes ahead. The new connection succeeds
  // and it is the change of folder that fails, which is why the window ends up connected at the
  // root, after one message box.
  fs::remove_all(root_->path() / "pub");  // gone since the listing
  double_click(*w.dw_remote, "pub");
  EXPECT_EQ(box_texts(), Names{"设置远程目录错误。"});
  EXPECT_EQ(w.sle_remotedir->text(), "/");
  EXPECT_EQ(w.il_dir, 1);
  // Leaves out the first name, which is pub. This relies on pub staying at the head of
  // kRemoteRoot.
  Names root_now(kRemoteRoot.begin() + 1, kRemoteRoot.end());
  EXPECT_EQ(names(*w.dw_remote), root_now);
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
}

TEST_F(PaneListing, AFailedReconnectKeepsThePaneAndThePath) {
  test_support::TempDir own_root;
  fs::create_directories(own_root / "pub");
  // A server of this test's own, so that stopping it leaves the fixture's server_ running.
  test_support::PyFtpdServer own;
  ASSERT_NE(own.start(own_root.path(), "alice", "s3cret"), 0);
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", std::to_string(own.port()));
  ASSERT_TRUE(w.cb_lj->click());
  ASSERT_EQ(names(*w.dw_remote), Names{"pub"});
  // Stopped after the listing, so the row is there to click but the reconnect fails. Unlike a
  // folder that can't be entered, this must not move the path: the field stays empty instead of
  // becoming "/", the depth stays 1 and the old rows remain.
  own.stop();
  double_click(*w.dw_remote, "pub");
  EXPECT_EQ(box_texts(), Names{"不能连接主机 127.0.0.1 。"});
  EXPECT_EQ(w.st_info->text(), "");
  EXPECT_EQ(names(*w.dw_remote), Names{"pub"});
  EXPECT_EQ(w.sle_remotedir->text(), "");
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(w.cb_dk->enabled());  // the buttons keep their connected state
}

TEST_F(PaneListing, TheMaskAppliesToBothListingsAndBlanksMeanEverything) {
  {
    // The first argument is the start folder, the second the mask. The mask drops folders as well:
    // pub is missing from the remote rows, and ., .. and the subfolders from the local ones.
    auto& w = connect("", "*.txt");
    EXPECT_EQ(names(*w.dw_remote), (Names{"a b.txt", "it's.txt", "q?mark.txt", "中文 名.txt"}));
    // The local pane still has its . row here because it was listed when the window opened, before
    // the mask was filled in. After this listing the row is gone.
    double_click(*w.dw_local, ".");  // lists the folder again, now with the mask
    EXPECT_EQ(names(*w.dw_local), (Names{"a b.txt", "it's.txt", "up 1.txt"}));
    EXPECT_EQ(w.st_info->text(), "文件提取成功");
  }
  rt::runtime().reset();
  // Three blanks, not an empty mask: they must not be matched as a pattern, or no name would fit.
  auto& w = connect("", "   ");
  EXPECT_EQ(names(*w.dw_remote), kRemoteRoot);
}

TEST_F(PaneListing, DoubleClicksWalkTheLocalFolders) {
  auto& w = connect();
  double_click(*w.dw_local, "sub 子");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_ + "\\sub 子");
  EXPECT_EQ(names(*w.dw_local), (Names{".", "..", "inner.txt"}));
  EXPECT_EQ(w.st_info->text(), "文件提取成功");
  double_click(*w.dw_local, "..");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_EQ(names(*w.dw_local).size(), kLocalFolder.size());
  // A folder whose name reads like a drive is a folder here, not drive D.
  test_support::TempDir drive_d;
  // Gives the wrong reading somewhere to go: taken as a path on drive D, the name would lead to
  // this empty folder. The caption and the row inside.txt, which is not here, tell the two apart.
  fs::create_directories(drive_d / "notes");
  platform::kernel32::set_drive_map({{'D', drive_d.path().string()}});
  ASSERT_TRUE(platform::kernel32::set_current_directory(folder_));
  double_click(*w.dw_local, "D:notes");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_ + "\\D:notes");
  EXPECT_EQ(names(*w.dw_local), (Names{".", "..", "inside.txt"}));
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

// A local folder that cannot be read to its end keeps the rows it gave and
// says so, as the remote side does: one whose entries cannot be looked at
// (readable, but not to be entered), and one that cannot be read at all.
TEST_F(PaneListing, ALocalFolderThatCannotBeReadToItsEndSaysSo) {
  auto& w = rt::runtime().open_window<w_updown>();
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  put(locked / "a.txt", "a");
  put(locked / "b.txt", "b");
  // The ordinary user must be able to pass through the parent folder, so that the mode of locked
  // alone decides what can be read.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  const std::string folder = folder_ + "\\locked";
  const std::string broken = "本地目录：" + folder + "下的文件列表提取中断，所列文件不完整";
  // The mode is changed before the switch of user, and the switch lasts until the lambda returns,
  // so the next call can change the mode again. The listing needs the ordinary user because
  // permission bits don't hold back root.
  const auto list_as_ordinary_user = [&](mode_t mode) {
    EXPECT_EQ(::chmod(locked.c_str(), mode), 0);
    test_support::AsOrdinaryUser user;
    w.n_ftp->uf_resetlocalfind();
    w.wf_localfilelist();
  };
  ASSERT_TRUE(platform::kernel32::set_current_directory(folder));

  // Read permission without search permission: the names a.txt and b.txt can be read but not their
  // attributes, so neither gets a row.
  list_as_ordinary_user(0444);
  EXPECT_EQ(w.st_info->text(), broken);
  EXPECT_EQ(names(*w.dw_local), (Names{".", ".."})) << "the rows it could give stay";
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder);

  // Without any permission nothing can be read. The zero rows also show that the two from the
  // listing before were cleared.
  list_as_ordinary_user(0000);
  EXPECT_EQ(w.st_info->text(), broken);
  EXPECT_EQ(w.dw_local->RowCount(), 0);

  // The same window lists the folder in full once it is readable, so an interrupted listing leaves
  // nothing behind that spoils the next.
  list_as_ordinary_user(0755);
  EXPECT_EQ(w.st_info->text(), "文件提取成功");
  EXPECT_EQ(names(*w.dw_local), (Names{".", "..", "a.txt", "b.txt"}));
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(PaneListing, TheDriveListHoldsTheMappedDrivesAndAChoiceListsItsRoot) {
  test_support::TempDir drive_d, drive_e;
  put(drive_d / "on d.txt", "d");
  fs::create_directories(drive_e / "volume");
  // E is mapped to a subfolder, not to the temporary directory itself, so that the test can remove
  // it later and leave E on the list with nothing behind it.
  platform::kernel32::set_drive_map({{'D', drive_d.path().string()}, {'E', (drive_e / "volume").string()}});
  ASSERT_TRUE(platform::kernel32::set_current_directory(folder_));
  auto& w = connect();
  EXPECT_EQ(w.ddlb_localdir->items(), (Names{"C:\\", "D:\\", "E:\\"}));

  // The caption's double click shows the drive of the folder, and changes nothing.
  ASSERT_TRUE(w.gb_2->double_click());
  // Positions count from 1: C is 1, D is 2 and E is 3.
  EXPECT_EQ(w.ddlb_localdir->selected_index(), 1);
  EXPECT_EQ(w.focused(), w.ddlb_localdir);
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);

  ASSERT_TRUE(w.ddlb_localdir->choose(2));
  EXPECT_EQ(w.gb_2->text(), "        客户端：D:\\");
  EXPECT_EQ(names(*w.dw_local), Names{"on d.txt"}) << "a root lists no . and ..";
  EXPECT_EQ(w.st_info->text(), "文件提取成功");
  ASSERT_TRUE(w.gb_2->double_click());
  EXPECT_EQ(w.ddlb_localdir->selected_index(), 2);

  // A drive that cannot be entered lists the folder as it is.
  fs::remove(drive_e / "volume");
  // The folder was D's root before this choice, so D is what gets listed again, and no message box
  // appears.
  ASSERT_TRUE(w.ddlb_localdir->choose(3));
  EXPECT_EQ(w.gb_2->text(), "        客户端：D:\\");
  EXPECT_EQ(names(*w.dw_local), Names{"on d.txt"});
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(PaneListing, InputDuringAListingIsIgnored) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  bool acted = false;
  // Comes in at the listing's first yield, as a person's clicks would.
  const auto source = rt::event_sources().add([&] {
    if (!w.ib_listing || acted) return;
    acted = true;
    // All three calls must still return true. That they had no effect shows after the connect
    // click has returned: the connection is up, the remote rows are complete and the local folder
    // is the same.
    EXPECT_TRUE(w.cb_upload->click());
    EXPECT_TRUE(w.ddlb_localdir->choose(1));
    EXPECT_TRUE(w.dw_local->double_click(w.dw_local->point_at_cell(row_named(*w.dw_local, "sub 子"), "filename")));
  });
  ASSERT_TRUE(w.cb_lj->click());
  // Removed before the test goes on, because the lambda holds references to this function's
  // locals.
  rt::event_sources().remove(source);
  // Without this the test would also pass if the listing never yielded and no input was tried.
  EXPECT_TRUE(acted);
  EXPECT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(w.cb_dk->enabled());
  EXPECT_EQ(names(*w.dw_remote), kRemoteRoot);
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  EXPECT_FALSE(w.ib_listing);

  // Afterwards the same input works.
  double_click(*w.dw_local, "sub 子");
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_ + "\\sub 子");
}

// 断开 during a listing is not ignored: the listing stops at its next row
// and the window disconnects.
TEST_F(PaneListing, DisconnectDuringAListingStopsItAndDisconnects) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  bool acted = false;
  const auto source = rt::event_sources().add([&] {
    if (!w.ib_listing || acted) return;
    acted = true;
    // This click runs inside the connect click, whose listing is still on the stack. When the
    // outer click returns, the window must be in its disconnected state, with no late row or
    // success text written over it.
    EXPECT_TRUE(w.cb_dk->click());
  });
  ASSERT_TRUE(w.cb_lj->click());
  rt::event_sources().remove(source);
  ASSERT_TRUE(acted);
  EXPECT_FALSE(w.ib_listing);
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(w.cb_lj->enabled());
  EXPECT_FALSE(w.cb_dk->enabled());
  EXPECT_FALSE(w.dw_remote->visible());
  EXPECT_EQ(w.dw_remote->RowCount(), 0) << "no row of the stopped listing is left";
  EXPECT_EQ(w.st_info->text(), "已与服务器断开连接");
  // The connection is ended with the protocol's own command, not just dropped.
  const auto commands = server_->commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "QUIT"), commands.end());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

// 退出 during a listing (here the local one the window opens with) is not
// ignored either: the listing stops and the window closes.
TEST_F(PaneListing, ExitDuringAListingStopsItAndClosesTheWindow) {
  // Built here and opened by hand, because the source needs the window before it opens: its first
  // listing runs inside rt::open.
  w_updown w;
  bool acted = false;
  const auto source = rt::event_sources().add([&] {
    if (!w.ib_listing || acted) return;
    acted = true;
    EXPECT_TRUE(w.cb_tc->click());
  });
  // Must return true even though the window is closed again before the call comes back.
  ASSERT_TRUE(rt::open(w));
  rt::event_sources().remove(source);
  ASSERT_TRUE(acted);
  EXPECT_TRUE(w.is_closed());
  EXPECT_EQ(w.n_ftp, nullptr);
  // One row is allowed because the first yield may come after a row has been added. The full
  // folder would give eleven.
  EXPECT_LE(w.dw_local->RowCount(), 1) << "the listing stopped at its first yield";
}

TEST_F(PaneListing, ClosingTheWindowDuringAListingStopsIt) {
  auto& w = connect();
  const auto source = rt::event_sources().add([&] {
    // The test for an open window takes the place of a flag: once closed, the window is not closed
    // a second time at a later yield.
    if (w.ib_listing && w.is_open()) rt::close(w);
  });
  double_click(*w.dw_remote, "pub");
  rt::event_sources().remove(source);
  EXPECT_TRUE(w.is_closed());
  // Closing clears this pointer while the listing that the double click started is still
  // unwinding, so that code must not use it after a yield without looking again.
  EXPECT_EQ(w.n_ftp, nullptr);
  EXPECT_LE(w.dw_remote->RowCount(), 1) << "the listing stopped at its first yield";
}

}  // namespace
}  // namespace transfer_test
