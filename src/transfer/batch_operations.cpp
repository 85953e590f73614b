// Upload, download, remote and local delete of the rows selected in a
// pane: one question, one session call per file with its progress, result
// and stop box, the rows updated in place, and a total.
#include "transfer/file_paths.h"
#include "transfer/transfer_window.h"

namespace transfer {

// The texts of one operation; "+" in the comments joins pieces in order.
struct BatchTexts {
  const char* search;          // the status while the rows are walked
  const char* progress_head;   // progress: head + path (transfers) or name (deletes) + tail
  const char* progress_tail;
  const char* success;         // path + success
  const char* failure;         // path + failure; the stop box adds "。"
  const char* total_tail;      // "共" + count + tail
  const char* nothing_status;  // nothing selected: this status (or none), then the box
  const char* nothing_box;
};

namespace {

const BatchTexts kUpload{"正在检索需上传的文件，请稍候...", "正在上传文件 ", " ，请稍候...", "上传成功", "上传失败",
                         "个文件被上传。", "准备完毕", "请选择须上传的文件。"};
const BatchTexts kDownload{"正在检索需下载的文件，请稍候...", "正在下载文件 ", " ，请稍候...", "下载成功", "下载失败",
                           "个文件被下载。", nullptr, "请选择须下载的文件。"};
const BatchTexts kRemoteDelete{"正在检索需删除的远程文件，请稍候...", "正在删除远程文件 ", "", "删除成功", "删除失败",
                               "个远程文件被删除。", nullptr, "请选择须删除的文件。"};
const BatchTexts kLocalDelete{"正在检索需删除的本地文件，请稍候...", "正在删除本地文件 ", "", "删除成功", "删除失败",
                              "个本地文件被删除。", nullptr, "请选择须删除的文件。"};

constexpr const char* kTitle = "提示";

}  // namespace

// ---- The four buttons: each its precondition, then the shared walk.

// Uploading needs a connection; asking the session (rather than counting
// the remote rows) lets a person upload into an empty remote folder.
void transfer_window::cb_upload_clicked() {
  if (!n_ftp->uf_isconnected()) {
    rt::message_box(kTitle, "请先连接到Ftp服务器。");
    return;
  }
  run_batch(Batch::upload);
}

void transfer_window::cb_download_clicked() { run_batch_over_rows(Batch::download); }

void transfer_window::cb_delete_clicked() { run_batch_over_rows(Batch::remote_delete); }

void transfer_window::cb_localdelete_clicked() { run_batch_over_rows(Batch::local_delete); }

// A pane without rows has nothing to select: the box that asks for a
// selection, and no walk.
void transfer_window::run_batch_over_rows(Batch batch) {
  if (walked_pane(batch).RowCount() < 1) {
    rt::message_box(kTitle, texts_of(batch).nothing_box);
    return;
  }
  run_batch(batch);
}

// ---- The walk.

bool transfer_window::walks_local_pane(Batch batch) { return batch == Batch::upload || batch == Batch::local_delete; }

const BatchTexts& transfer_window::texts_of(Batch batch) {
  switch (batch) {
    case Batch::upload: return kUpload;
    case Batch::download: return kDownload;
    case Batch::remote_delete: return kRemoteDelete;
    case Batch::local_delete: return kLocalDelete;
  }
  return kLocalDelete;
}

filelist::uo_datawindow& transfer_window::walked_pane(Batch batch) {
  return walks_local_pane(batch) ? *dw_local : *dw_remote;
}

void transfer_window::run_batch(Batch batch) {
  const bool transfer = batch == Batch::upload || batch == Batch::download;
  const bool local_side = walks_local_pane(batch);
  const BatchTexts& texts = texts_of(batch);
  filelist::uo_datawindow& walked = walked_pane(batch);
  filelist::uo_datawindow& other = local_side ? *dw_remote : *dw_local;

  wf_info(texts.search);
  int32_t ll_select = -1;
  int32_t ll_count = walked.RowCount();
  std::string ls_dir;
  bool folders_known = true;
  for (int32_t ll_row = 1; ll_row <= ll_count; ++ll_row) {
    // The person closed the window or clicked 退出 or 断开 while a file
    // travelled (its transfer gave up): no further file, no total; what
    // they asked for runs once this click is over.
    if (rt::stop_requested()) return;
    const std::string ls_filename = walked.GetItemString(ll_row, "filename");
    if (ls_filename == "." || ls_filename == "..") continue;
    // Folder rows are not skipped: they go to the session call as files do.
    if (!walked.IsSelected(ll_row)) continue;
    if (ll_select == -1) {
      // A transfer names its target folder in the question. A folder query
      // that failed gave "?" instead of a folder (after the session
      // object's box): nothing is asked about it, and no file is touched.
      const std::string ls_target = !transfer  ? std::string()
                                    : local_side ? n_ftp->uf_ftpgetcurrentdir()
                                                 : n_ftp->uf_getcurrentdir();
      if (ls_target == ftp::kUnknownFolder) {
        folders_known = false;
      } else if (!confirm_batch(batch, ls_target)) {
        return;  // No: nothing is touched, the selection stays
      }
      ls_dir = local_side ? n_ftp->uf_getcurrentdir() : n_ftp->uf_ftpgetcurrentdir();
      if (ls_dir == ftp::kUnknownFolder) folders_known = false;
      ll_select = 0;
    }
    ++ll_select;
    const std::string ls_temp =
        local_side ? local_file_path(ls_dir, ls_filename) : remote_file_path(ls_dir, ls_filename);
    wf_info(texts.progress_head + (transfer ? ls_temp : ls_filename) + texts.progress_tail);
    // Without both folders nothing is called and the file counts as failed:
    // "?" + name may be a real file of someone else's (on Linux "?a.txt" is
    // a name), and a copy would land wherever the other side happens to be.
    // So does a download name that the window takes for no plain file name.
    const bool refused = batch == Batch::download && values_.downloads_plain_names_only &&
                         ls_filename.find_first_of("\\/:") != std::string::npos;
    const bool done = folders_known && !refused && batch_call(batch, ls_temp, ls_filename);
    if (!done) {
      --ll_select;
      wf_info(ls_temp + texts.failure);
      rt::message_box(kTitle, ls_temp + texts.failure + "。", rt::Icon::StopSign);
      continue;
    }
    if (transfer) {
      enter_row(walked, ll_row, other, ls_filename);
    } else {
      // The row below moves up into this number and is visited next.
      walked.DeleteRow(ll_row);
      --ll_count;
      --ll_row;
    }
    wf_info(ls_temp + texts.success);
  }

  if (ll_select == -1) {
    if (texts.nothing_status) wf_info(texts.nothing_status);
    rt::message_box(kTitle, texts.nothing_box);
    return;
  }
  // The transfers clear the selection, failed files included; the deletes
  // leave the failed rows selected.
  if (transfer) walked.SelectRow(0, false);
  const std::string ls_total = "共" + std::to_string(ll_select) + texts.total_tail;
  wf_info(ls_total);
  rt::message_box(kTitle, ls_total);
}

bool transfer_window::confirm_batch(Batch batch, const std::string& target_folder) {
  std::string question;
  switch (batch) {
    case Batch::upload: question = "是否将使选择的本地文件上传到远程目录 \"" + target_folder + "\" ？"; break;
    case Batch::download: question = "是否将所选择的远程文件下载到本地目录 \"" + target_folder + "\" ？"; break;
    case Batch::remote_delete: question = "是否将所选择的远程文件删除？"; break;
    case Batch::local_delete: question = "是否将所选择的本地文件删除？"; break;
  }
  return rt::message_box(kTitle, question, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
}

bool transfer_window::batch_call(Batch batch, const std::string& ls_temp, const std::string& ls_filename) {
  switch (batch) {
    // The copy lands in the other side's current folder under its bare name.
    case Batch::upload: return n_ftp->uf_ftpputfile(ls_temp, ls_filename);
    case Batch::download: return n_ftp->uf_ftpgetfile(ls_temp, ls_filename);
    case Batch::remote_delete: return n_ftp->uf_ftpdeletefile(ls_temp);
    case Batch::local_delete: return n_ftp->uf_deletefile(ls_temp);
  }
  return false;
}

// The list's Find takes the name literally, from the opening quote to the
// last one, so a name holding an apostrophe finds its own row or none,
// never another. The row keeps its place: nothing is sorted again.
void transfer_window::enter_row(const filelist::uo_datawindow& from, int32_t ll_row, filelist::uo_datawindow& into,
                                const std::string& ls_filename) {
  int32_t ll_insert = into.Find("filename = '" + ls_filename + "'", 1, into.RowCount());
  if (ll_insert < 1) ll_insert = into.InsertRow(0);
  for (const char* column : {"filename", "filesize", "filetime"})
    into.SetItemValue(ll_insert, column, from.GetItemValue(ll_row, column));
}

}  // namespace transfer
