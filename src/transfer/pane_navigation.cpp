// Moving the panes from folder to folder: the panes' constructors, the
// double clicks on folder rows, the drive list and the local caption.
#include <vector>

#include "platform/text/text.h"
#include "transfer/file_record.h"
#include "transfer/remote_path.h"
#include "transfer/rooted_path.h"
#include "transfer/transfer_window.h"

namespace transfer {

namespace {

// The name of the folder row `row` of a pane; nullopt for the header or
// the empty area (row 0 or less) and for a file row, where a double click
// does nothing. Only the size kFolderSize marks a folder.
std::optional<std::string> folder_row_name(const filelist::uo_datawindow& pane, int32_t row) {
  if (row <= 0) return std::nullopt;
  std::string ls_filename = pane.GetItemString(row, "filename");
  if (pane.GetItemNumber(row, "filesize") != kFolderSize) return std::nullopt;
  return ls_filename;
}

}  // namespace

void transfer_window::pane_constructor(filelist::uo_datawindow& pane) {
  pane.SetReadOnly(true);
  pane.uf_setselect(filelist::select_extended);
}

void transfer_window::dw_local_doubleclicked(int32_t row) {
  // Opening a file is the context menu's business.
  const std::optional<std::string> ls_filename = folder_row_name(*dw_local, row);
  if (!ls_filename) return;
  n_ftp->uf_resetlocalfind();
  // The folder is taken relative to the current one; ".\" keeps it there
  // even for a name that reads as a drive ("D:notes" is a folder here, not
  // drive D). ".\.." is the parent and ".\." the folder itself.
  n_ftp->uf_setcurrentdir(".\\" + *ls_filename);
  wf_localfilelist();
}

// A double click on a remote file or on "." starts nothing: no reconnect,
// no status text.
void transfer_window::dw_remote_doubleclicked(int32_t row) {
  const std::optional<std::string> ls_filename = folder_row_name(*dw_remote, row);
  if (!ls_filename || *ls_filename == ".") return;
  if (window_values().navigation == RemoteNavigation::Rooted) {
    enter_rooted_remote_folder(*ls_filename);
  } else {
    enter_free_remote_folder(*ls_filename);
  }
}

void transfer_window::enter_free_remote_folder(const std::string& ls_filename) {
  if (!reconnect_for_folder_change()) return;
  std::string ls_base = platform::text::trim_blanks(sle_remotedir->text());
  if (ls_base.empty()) ls_base = remote_folder_when_empty();
  const RemoteFolder next = remote_folder_after(ls_base, il_dir, ls_filename);
  il_dir = next.depth;
  sle_remotedir->set_text(next.path);
  remote_folder_chosen(next.path, kFolderSize);
  if (!n_ftp) return;  // closed meanwhile
  enter_folder_or_root(next.path);  // on failure: the root, depth 1, "/"
  wf_remotefilelist();
}

// The upload and download windows stay inside the folder they connected
// into: where a row leads is settled first (a row that leads nowhere does
// nothing at all), and a folder that cannot be entered leaves the person
// where they were.
void transfer_window::enter_rooted_remote_folder(const std::string& ls_filename) {
  RootedFolder here{platform::text::trim_blanks(sle_remotedir->text()), il_dir};
  if (here.path.empty()) {
    here = {remote_folder_when_empty(), 1};
    if (here.path.empty()) return;
    is_rootdir = here.path;
  }
  std::optional<RootedFolder> next =
      rooted_folder_after(is_rootdir, here.path, here.depth, ls_filename, window_values().level_separator);
  if (next) next = keep_inside(*next);
  if (!next) return;
  if (!reconnect_for_folder_change()) return;
  il_dir = next->depth;
  sle_remotedir->set_text(next->path);
  remote_folder_chosen(next->path, kFolderSize);
  if (!n_ftp) return;  // closed meanwhile
  if (const std::optional<std::string> entered = enter_built_folder(next->path)) {
    sle_remotedir->set_text(*entered);
  } else if (!stay_inside_after_failure(here)) {
    return;
  }
  wf_remotefilelist();
}

namespace {

// The forms in which a server is asked for a path: as built, then, where it
// holds "\", with "/" (servers that take "\" as a separator enter the
// first; the others, most Unix servers, take "\" as part of a name).
std::vector<std::string> path_forms(const std::string& path) {
  std::vector<std::string> forms = {path};
  if (std::string slashed = with_slashes(path); slashed != path) forms.push_back(std::move(slashed));
  return forms;
}

}  // namespace

std::optional<std::string> transfer_window::enter_built_folder(const std::string& path) {
  const std::vector<std::string> forms = path_forms(path);
  for (std::size_t i = 0; i + 1 < forms.size(); ++i)
    if (n_ftp->uf_trysetcurrentdir(forms[i])) return forms[i];
  // The last form tells the person when it is refused too.
  if (n_ftp->uf_ftpsetcurrentdir(forms.back())) return forms.back();
  return std::nullopt;
}

bool transfer_window::stay_inside_after_failure(const RootedFolder& here) {
  for (const RootedFolder& back : {here, RootedFolder{is_rootdir, 1}}) {
    for (const std::string& form : path_forms(back.path)) {
      if (!n_ftp->uf_trysetcurrentdir(form)) continue;
      il_dir = back.depth;
      sle_remotedir->set_text(form);
      return true;
    }
  }
  // Not even the root folder can be entered: the server would be left in
  // its login folder, above the root, so nothing more is done there.
  leave_server(is_rootdir);
  return false;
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
  n_ftp->uf_setcurrentdir(ls_drive);  // a drive that cannot be entered lists the folder as it is
  wf_localfilelist();
}

// The drive list stays visible.
void transfer_window::ddlb_localdir_losefocus() {}

}  // namespace transfer
