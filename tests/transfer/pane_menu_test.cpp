// The panes' context menus against a real FTP server: where a right click
// opens the menu and what it selects, which items a file and a folder get,
// and what each item does to the selection, the files on both sides and
// the boxes a person sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/shell/shell.h"
#include "tree_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
using Names = std::vector<std::string>;
using rt::Answer;

const Names kLocalFileMenu = {"激活", "上传", "-", "删除", "重命名"};
const Names kLocalFolderMenu = {"打开", "上传", "-", "删除", "重命名"};
const Names kRemoteFileMenu = {"查看", "下载", "下载到...", "-", "删除", "重命名"};
const Names kRemoteFolderMenu = {"打开", "下载", "下载到...", "-", "删除", "重命名"};

class PaneMenu : public TreeTest {
 protected:
  // Right-clicks the row of `name`; true when a menu popped up.
  static bool right_click(filelist::uo_datawindow& pane, const std::string& name) {
    const int32_t row = row_named(pane, name);
    EXPECT_GT(row, 0) << name;
    return right_click_at(pane, pane.point_at_cell(row, "filename"));
  }
  static bool right_click_at(filelist::uo_datawindow& pane, const rt::EventArgs& at) {
    const std::size_t popups = rt::runtime().popups.shown().size();
    EXPECT_TRUE(pane.right_click(at));
    return rt::runtime().popups.shown().size() > popups;
  }
  // The items of the menu shown last, as the person reads them.
  static Names menu_items() {
    Names items;
    if (const rt::PopupRecord* p = rt::runtime().popups.last())
      for (const auto& item : p->items) items.push_back(item.text);
    return items;
  }
  static bool choose(const std::string& item) { return rt::runtime().popups.choose(item); }
  // One notice titled 提示 with `text`, and no other box.
  static ::testing::AssertionResult only_notice(const std::string& text) {
    const auto& boxes = rt::runtime().boxes.shown();
    if (boxes.size() != 1) return ::testing::AssertionFailure() << boxes.size() << " boxes";
    const rt::ShownMessageBox& b = boxes[0];
    if (b.title != "提示" || b.text != text || b.icon != rt::Icon::Information || b.buttons != rt::Buttons::OK)
      return ::testing::AssertionFailure() << b.title << ": " << b.text;
    return ::testing::AssertionSuccess();
  }
  bool exists_remote(const std::string& name) const { return fs::exists(root_->path() / name); }
  bool exists_local(const std::string& name) const { return fs::exists(dir_ / name); }
};

TEST_F(PaneMenu, ARightClickOnAnUnselectedRowSelectsItAloneAndTheMenuOpensAtThePointer) {
  auto& w = connect();
  select(*w.dw_local, {"a b.txt", "it's.txt"});
  const int32_t row = row_named(*w.dw_local, "up 1.txt");
  const rt::EventArgs at = w.dw_local->point_at_cell(row, "filename");
  ASSERT_TRUE(right_click_at(*w.dw_local, at));

  EXPECT_EQ(selected_names(*w.dw_local), Names{"up 1.txt"});
  EXPECT_EQ(w.dw_local->GetRow(), row);
  EXPECT_EQ(w.il_currentrow, row);
  EXPECT_FALSE(w.ib_dir);
  const rt::PopupRecord& popup = *rt::runtime().popups.last();
  EXPECT_EQ(popup.window, "w_updown");
  EXPECT_EQ(popup.x, w.dw_local->x() + at.xpos);
  EXPECT_EQ(popup.y, w.dw_local->y() + at.ypos);
  EXPECT_EQ(menu_items(), kLocalFileMenu);

  // 上传 acts on that row alone.
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(choose("上传"));
  EXPECT_EQ(remote_file("up 1.txt"), local_file("up 1.txt"));
  EXPECT_EQ(remote_file("a b.txt"), content(4, 'a')) << "the earlier selection is not uploaded";
  EXPECT_EQ(w.st_info->text(), "共1个文件被上传。");
}

TEST_F(PaneMenu, InsideASelectionTheBatchItemsActOnAllOfIt) {
  auto& w = connect();
  // Download: the person right-clicks one row of three; the last one
  // clicked stays the current row.
  select(*w.dw_remote, {"zero.bin", "中文 名.txt", "big.bin"});
  const int32_t current = w.dw_remote->GetRow();
  ASSERT_TRUE(right_click(*w.dw_remote, "中文 名.txt"));
  EXPECT_EQ(selected_names(*w.dw_remote), (Names{"zero.bin", "中文 名.txt", "big.bin"}));
  EXPECT_EQ(w.dw_remote->GetRow(), current);
  EXPECT_EQ(w.il_currentrow, row_named(*w.dw_remote, "中文 名.txt"));
  EXPECT_EQ(menu_items(), kRemoteFileMenu);
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(choose("下载"));
  for (const char* name : {"zero.bin", "中文 名.txt", "big.bin"}) EXPECT_EQ(local_file(name), remote_file(name)) << name;
  EXPECT_EQ(w.st_info->text(), "共3个文件被下载。");

  // Remote delete, through the hidden button's script.
  select(*w.dw_remote, {"it's.txt", "中文 名.txt"});
  ASSERT_TRUE(right_click(*w.dw_remote, "it's.txt"));
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(choose("删除"));
  EXPECT_FALSE(exists_remote("it's.txt"));
  EXPECT_FALSE(exists_remote("中文 名.txt"));
  EXPECT_EQ(row_named(*w.dw_remote, "it's.txt"), 0);
  EXPECT_EQ(w.st_info->text(), "共2个远程文件被删除。");

  // Local delete.
  select(*w.dw_local, {"empty.dat", "up 1.txt"});
  ASSERT_TRUE(right_click(*w.dw_local, "empty.dat"));
  rt::runtime().boxes.answer(Answer::Yes);
  ASSERT_TRUE(choose("删除"));
  EXPECT_FALSE(exists_local("empty.dat"));
  EXPECT_FALSE(exists_local("up 1.txt"));
  EXPECT_EQ(w.st_info->text(), "共2个本地文件被删除。");
}

TEST_F(PaneMenu, BelowTheRowsOrInAnEmptyPaneNoMenuOpens) {
  auto& w = connect("", "*.none");
  ASSERT_EQ(w.dw_remote->RowCount(), 0);
  ASSERT_FALSE(right_click_at(*w.dw_remote, {.xpos = 200, .ypos = 300}));

  // The local pane was listed at open, before the mask was typed.
  select(*w.dw_local, {"a b.txt", "up 1.txt"});
  const int32_t current = w.dw_local->GetRow();
  EXPECT_FALSE(right_click_at(*w.dw_local, {.xpos = 200, .ypos = static_cast<int32_t>(w.dw_local->height() - 20)}));
  EXPECT_EQ(selected_names(*w.dw_local), (Names{"a b.txt", "up 1.txt"}));
  EXPECT_EQ(w.dw_local->GetRow(), current);
  EXPECT_EQ(w.il_currentrow, 0);
  EXPECT_EQ(w.om_1, nullptr) << "the menu is made at the first right click on a row";
}

TEST_F(PaneMenu, FoldersAndTheDotRowsGetTheFolderMenuAndItsRefusals) {
  auto& w = connect("/pub");
  ASSERT_EQ(names(*w.dw_remote), (Names{".", "..", "empty", "soft", "readme.txt"}));
  struct Case {
    const char* item;
    const char* notice;
  } remote[] = {{"下载", "目录下载暂未实现。"},
                {"下载到...", "目前只能下载到本地当前目录。"},
                {"删除", "删除目录功能暂未实现。"},
                {"重命名", "远程重命名功能未实现。"}};
  for (const char* folder : {".", "..", "soft"}) {
    for (const Case& c : remote) {
      SCOPED_TRACE(std::string(folder) + " " + c.item);
      // Files selected as well change nothing: the clicked row decides.
      select(*w.dw_remote, {"readme.txt", folder});
      rt::runtime().boxes.clear();
      ASSERT_TRUE(right_click(*w.dw_remote, folder));
      EXPECT_TRUE(w.ib_dir);
      EXPECT_EQ(menu_items(), kRemoteFolderMenu);
      ASSERT_TRUE(choose(c.item));
      EXPECT_TRUE(only_notice(c.notice));
    }
  }
  EXPECT_TRUE(exists_remote("pub/soft/deep.txt"));
  EXPECT_FALSE(exists_local("readme.txt"));
  EXPECT_FALSE(exists_local("soft"));

  struct Case local[] = {{"上传", "目前不支持目录上传。"}, {"删除", "目前不支持目录删除。"}, {"重命名", "重命名功能未实现。"}};
  for (const Case& c : local) {
    SCOPED_TRACE(c.item);
    select(*w.dw_local, {"a b.txt", "sub 子"});
    rt::runtime().boxes.clear();
    ASSERT_TRUE(right_click(*w.dw_local, "sub 子"));
    EXPECT_EQ(menu_items(), kLocalFolderMenu);
    ASSERT_TRUE(choose(c.item));
    EXPECT_TRUE(only_notice(c.notice));
  }
  EXPECT_FALSE(exists_remote("pub/a b.txt"));
  EXPECT_TRUE(exists_local("a b.txt"));
  EXPECT_TRUE(exists_local("sub 子/inner.txt"));
}

TEST_F(PaneMenu, TheFileItemsThatOnlyTellAndTheRemoteViewThatDoesNothing) {
  auto& w = connect();
  struct Case {
    filelist::uo_datawindow* pane;
    const char* row;
    const char* item;
    const char* notice;  // nullptr: nothing at all
  } cases[] = {
      {w.dw_remote, "a b.txt", "下载到...", "目前只能下载到本地当前目录。"},
      {w.dw_remote, "a b.txt", "重命名", "远程重命名功能未实现。"},
      {w.dw_local, "a b.txt", "重命名", "重命名功能未实现。"},
      {w.dw_remote, "a b.txt", "查看", nullptr},
      {w.dw_remote, "pub", "打开", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.item);
    rt::runtime().boxes.clear();
    const auto rows = names(*c.pane);
    const std::string status = w.st_info->text();
    const std::size_t commands = server_->commands().size();
    ASSERT_TRUE(right_click(*c.pane, c.row));
    ASSERT_TRUE(choose(c.item));
    if (c.notice) {
      EXPECT_TRUE(only_notice(c.notice));
    } else {
      EXPECT_TRUE(rt::runtime().boxes.shown().empty());
    }
    EXPECT_EQ(names(*c.pane), rows);
    EXPECT_EQ(w.st_info->text(), status);
    EXPECT_EQ(server_->commands().size(), commands) << "nothing is asked of the server";
  }
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/");
}

TEST_F(PaneMenu, OpenOnALocalFolderEntersItAsADoubleClickDoes) {
  auto& w = connect();
  ASSERT_TRUE(right_click(*w.dw_local, "sub 子"));
  ASSERT_TRUE(choose("打开"));
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_ + "\\sub 子");
  EXPECT_EQ(names(*w.dw_local), (Names{".", "..", "inner.txt"}));
  EXPECT_EQ(w.st_info->text(), "文件提取成功");

  // ".." inside a selection: the row right-clicked is entered.
  select(*w.dw_local, {"..", "inner.txt"});  // the current row is inner.txt
  ASSERT_TRUE(right_click(*w.dw_local, ".."));
  EXPECT_EQ(menu_items(), kLocalFolderMenu);
  ASSERT_TRUE(choose("打开"));
  EXPECT_EQ(w.gb_2->text(), "        客户端：" + folder_);
  EXPECT_GT(row_named(*w.dw_local, "上传.bin"), 0);
}

TEST_F(PaneMenu, ActivateOpensTheRightClickedFileWithItsProgram) {
  // Stand-ins for the desktop's programs: the opener records what it was
  // given, the type tool knows a program for .txt only.
  const fs::path tools = config_.path();
  test_support::write_file(tools / "opener", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  test_support::write_file(tools / "mime",
                           "#!/bin/sh\ncase \"$2$3\" in filetype*.txt) echo text/plain;; filetype*) echo "
                           "application/x-unknown;; defaulttext/plain) echo editor.desktop;; esac\n");
  fs::permissions(tools / "opener", fs::perms::owner_all);
  fs::permissions(tools / "mime", fs::perms::owner_all);
  const auto saved = platform::shell::programs();
  platform::shell::set_programs({(tools / "opener").string(), (tools / "mime").string()});
  const auto opened = [&] {
    for (int i = 0; i < 300 && !fs::exists(tools / "opened"); ++i) ::usleep(10000);
    std::string what = fs::exists(tools / "opened") ? test_support::read_file(tools / "opened") : "";
    fs::remove(tools / "opened");
    return what;
  };

  auto& w = connect();
  ASSERT_TRUE(right_click(*w.dw_local, "a b.txt"));
  EXPECT_EQ(menu_items(), kLocalFileMenu);
  ASSERT_TRUE(choose("激活"));
  EXPECT_EQ(opened(), (dir_ / "a b.txt").string());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());

  // Inside a selection whose current row is another file, the file the
  // person right-clicked opens.
  select(*w.dw_local, {"it's.txt", "up 1.txt"});
  ASSERT_EQ(w.dw_local->GetItemString(w.dw_local->GetRow(), "filename"), "up 1.txt");
  ASSERT_TRUE(right_click(*w.dw_local, "it's.txt"));
  ASSERT_TRUE(choose("激活"));
  EXPECT_EQ(opened(), (dir_ / "it's.txt").string());

  // No program for the type: the notice, nothing else (the opener is
  // never started).
  ASSERT_TRUE(right_click(*w.dw_local, "empty.dat"));
  ASSERT_TRUE(choose("激活"));
  EXPECT_TRUE(only_notice("此文件没有关联不能被激活。"));
  EXPECT_FALSE(fs::exists(tools / "opened"));
  platform::shell::set_programs(saved);
}

TEST_F(PaneMenu, OneMenuServesBothPanesAndTheLastRightClickDecides) {
  auto& w = connect();
  ASSERT_TRUE(right_click(*w.dw_remote, "pub"));
  const filelist::m_popup* menu = w.om_1.get();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(w.ib_dir);
  EXPECT_EQ(menu_items(), kRemoteFolderMenu);
  rt::runtime().popups.dismiss();

  ASSERT_TRUE(right_click(*w.dw_local, "a b.txt"));
  EXPECT_EQ(w.om_1.get(), menu);
  EXPECT_FALSE(w.ib_dir);
  EXPECT_EQ(menu_items(), kLocalFileMenu) << "five items: the sixth is hidden again";
  EXPECT_EQ(w.il_currentrow, row_named(*w.dw_local, "a b.txt"));
  EXPECT_EQ(selected_names(*w.dw_remote), Names{"pub"}) << "the other pane keeps its selection";
  rt::runtime().boxes.clear();
  ASSERT_TRUE(choose("重命名"));
  EXPECT_TRUE(only_notice("重命名功能未实现。")) << "the local pane's item, not the remote one's";
}

}  // namespace
}  // namespace transfer_test
