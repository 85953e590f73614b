// Moving the panes from folder to folder: the panes' constructors, the
// double clicks on folder rows, the drive list and the local caption.
#include "platform/text/text.h"
#include "transfer/remote_path.h"
#include "transfer/transfer_window.h"

namespace transfer {

void transfer_window::pane_constructor(filelist::uo_datawindow& pane) {
  pane.SetReadOnly(true);
  pane.uf_setselect(filelist::select_extended);
}

void transfer_window::dw_local_doubleclicked(int32_t row) {
  if (row <= 0) return;
  const std::string ls_filename = dw_local->GetItemString(row, "filename");
  const int64_t ll_size = dw_local->GetItemNumber(row, "filesize");
  // Only -1 marks a folder; opening a file is the context menu's business.
  if (ll_size != -1) return;
  n_ftp->uf_resetlocalfind();
  // The folder is taken relative to the current one; ".\" keeps it there
  // even for a name that reads as a drive ("D:notes" is a folder here, not
  // drive D). ".\.." is the parent and ".\." the folder itself.
  finish_stored_entries();  // Ftp.Dat is in the folder being left
  n_ftp->uf_setcurrentdir(".\\" + ls_filename);
  wf_localfilelist();
}

void transfer_window::dw_remote_doubleclicked(int32_t row) {
  if (row <= 0) return;
  const std::string ls_filename = dw_remote->GetItemString(row, "filename");
  const int64_t ll_size = dw_remote->GetItemNumber(row, "filesize");
  if (ll_size != -1) return;
  if (ls_filename == ".") return;
  // The remote search starts afresh only on a new connection, so every
  // folder change, up or down, reconnects first.
  n_ftp->uf_internetclose();
  wf_info("正在连接到Ftp服务器：" + is_servername + "，请稍候...");
  if (n_ftp->uf_ftpconnect(is_servername, is_username, is_password, ii_port) == 0) {
    wf_info("");
    return;
  }
  std::string ls_base = platform::text::trim_blanks(sle_remotedir->text());
  if (ls_base.empty()) ls_base = "/";
  const RemoteFolder next = remote_folder_after(ls_base, il_dir, ls_filename);
  il_dir = next.depth;
  sle_remotedir->set_text(next.path);
  remote_folder_chosen(next.path, ll_size);
  if (!n_ftp) return;  // closed meanwhile
  enter_start_folder(next.path);  // on failure: the root, depth 1, "/"
  wf_remotefilelist();
}

void transfer_window::gb_2_doubleclicked() {
  ddlb_localdir->set_visible(true);
  std::string ls_dir = n_ftp->uf_getcurrentdir();
  if (ls_dir.size() < 3) ls_dir = "C:\\";  // also the failure value "?"
  const std::string ls_root = platform::text::left(ls_dir, 3);
  // Not a choice: the selection shows the drive, no folder changes. A
  // folder on no listed drive finds nothing and keeps the selection.
  ddlb_localdir->select_item(ddlb_localdir->find_item(ls_root));
  ddlb_localdir->set_focus();
}

void transfer_window::ddlb_localdir_selectionchanged(int32_t index) {
  const std::string ls_drive = ddlb_localdir->item_text(index);
  n_ftp->uf_resetlocalfind();
  finish_stored_entries();
  n_ftp->uf_setcurrentdir(ls_drive);  // a drive that cannot be entered lists the folder as it is
  wf_localfilelist();
}

// The drive list stays visible.
void transfer_window::ddlb_localdir_losefocus() {}

}  // namespace transfer
