// The panes' context menus: a right click on a row pops the window's one
// menu at the pointer, and each item runs as the user event of its number
// on the pane (a separator has no event).
#include "transfer/file_record.h"
#include "transfer/transfer_window.h"

namespace transfer {

namespace {

// The popup item lists; "-" is a separator line that keeps its number.
constexpr const char* kLocalFileItems = "激活|上传|-|删除|重命名";
constexpr const char* kLocalFolderItems = "打开|上传|-|删除|重命名";
constexpr const char* kRemoteFileItems = "查看|下载|下载到...|-|删除|重命名";
constexpr const char* kRemoteFolderItems = "打开|下载|下载到...|-|删除|重命名";

// A notice: information icon, one OK button.
void notice(const char* text) { rt::message_box("提示", text); }

// A batch item of the menu: on a folder row the notice that folders are
// not handled, else the batch button's clicked script, as if it were
// pressed (a hidden button runs it too).
void batch_item(bool ib_dir, const char* folder_notice, rt::CommandButton* button) {
  if (ib_dir) {
    notice(folder_notice);
    return;
  }
  if (button) button->trigger("clicked");
}

}  // namespace

void transfer_window::dw_local_rbuttondown(int32_t row) {
  pane_rbuttondown(*dw_local, row, kLocalFileItems, kLocalFolderItems);
}

void transfer_window::dw_remote_rbuttondown(int32_t row) {
  pane_rbuttondown(*dw_remote, row, kRemoteFileItems, kRemoteFolderItems);
}

void transfer_window::pane_rbuttondown(filelist::uo_datawindow& pane, int32_t row, const char* file_items,
                                       const char* folder_items) {
  // Beside or below the rows: no menu, and the selection stays.
  if (row < 1) return;
  const int64_t ll_size = pane.GetItemNumber(row, "filesize");
  // A row of a selection keeps the whole selection (and the current row),
  // so that the menu's batch items act on all of it.
  if (!pane.IsSelected(row)) {
    pane.SelectRow(0, false);
    pane.SelectRow(row, true);
    pane.ScrollToRow(row);
  }
  il_currentrow = row;
  if (!om_1) om_1 = std::make_unique<filelist::m_popup>();
  om_1->anyobject = &pane;
  ib_dir = ll_size == kFolderSize;
  om_1->mf_setmenuitem(ib_dir ? folder_items : file_items);
  // At the pointer, in the window's units.
  om_1->mf_popmenu(static_cast<int16_t>(pane.x() + pane.pointer_x()),
                   static_cast<int16_t>(pane.y() + pane.pointer_y()));
}

// ---- The local pane's items.

// The file that opens is the one right-clicked: in a selection the current
// row may be another (the last one clicked), and the person chose the
// menu on this one.
void transfer_window::dw_local_ue_item1() {
  if (ib_dir) {
    rt::EventArgs args;
    args.row = il_currentrow;
    args.dwo = "datawindow";
    dw_local->trigger("doubleclicked", args);
    return;
  }
  const std::string ls_filename = dw_local->GetItemString(il_currentrow, "filename");
  if (!n_ftp->uf_actionfile(handle(), ls_filename)) notice("此文件没有关联不能被激活。");
}

void transfer_window::dw_local_ue_item2() { batch_item(ib_dir, "目前不支持目录上传。", cb_upload); }

void transfer_window::dw_local_ue_item4() { batch_item(ib_dir, "目前不支持目录删除。", cb_localdelete); }

void transfer_window::dw_local_ue_item5() { notice("重命名功能未实现。"); }

// ---- The remote pane's items.

// A remote folder is entered by a double click only.
void transfer_window::dw_remote_ue_item1() {}

void transfer_window::dw_remote_ue_item2() { batch_item(ib_dir, "目录下载暂未实现。", cb_download); }

void transfer_window::dw_remote_ue_item3() { notice("目前只能下载到本地当前目录。"); }

void transfer_window::dw_remote_ue_item5() { batch_item(ib_dir, "删除目录功能暂未实现。", cb_delete); }

void transfer_window::dw_remote_ue_item6() { notice("远程重命名功能未实现。"); }

}  // namespace transfer
