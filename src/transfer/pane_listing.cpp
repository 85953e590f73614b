// The list fillers of the panes and the drive list.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "transfer/file_record.h"
#include "transfer/transfer_window.h"

namespace transfer {

namespace {

// Sets ib_listing for the length of a listing.
class ListingFlag {
 public:
  explicit ListingFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~ListingFlag() { flag_ = before_; }
  ListingFlag(const ListingFlag&) = delete;
  ListingFlag& operator=(const ListingFlag&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace

std::string transfer_window::listing_mask() const {
  std::string ls_filemask = platform::text::trim_blanks(sle_filemask->text());
  return ls_filemask.empty() ? "*.*" : ls_filemask;
}

template <class NextRecord>
bool transfer_window::fill_pane(filelist::uo_datawindow& pane, const std::string& ls_info, NextRecord next_record) {
  ListingFlag listing(ib_listing);
  wf_info(ls_info + "列表，请稍候...");
  pane.Reset();
  const std::string ls_filemask = listing_mask();
  std::string ls_filename = next_record(ls_filemask);
  while (ls_filename != ftp::kEndOfList) {
    const int32_t ll_row = pane.InsertRow(0);
    const FileRecord record = read_file_record(ls_filename);
    wf_info(ls_info + "：" + record.name);
    pane.SetItem(ll_row, "filename", record.name);
    pane.SetItem(ll_row, "filesize", record.size);
    pane.SetItem(ll_row, "filetime", record.time);
    ls_filename = next_record(ls_filemask);
    rt::yield();
    // The person may have closed the window at the yield (its session
    // object is gone then), or asked for 退出 or 断开.
    if (!n_ftp || listing_cut_short(pane)) break;
  }
  return n_ftp && !listing_cut_short(pane);
}

bool transfer_window::listing_cut_short(const filelist::uo_datawindow& pane) const {
  // A local listing runs to its end unless the window goes: 断开 hides the
  // local pane, and the next 连接 shows it again as it was left.
  if (&pane == dw_local) {
    return std::any_of(after_listing_.begin(), after_listing_.end(),
                       [](const KeptStop& kept) { return kept.stops == Stops::every_listing; });
  }
  // A remote listing gives up the rest at any stopping input, also one
  // given while it waited for the server (the wait gave up then).
  return !after_listing_.empty() || rt::stop_requested();
}

void transfer_window::run_inputs_kept_during_listing() {
  const std::vector<KeptStop> kept = std::exchange(after_listing_, {});
  for (const KeptStop& input : kept) {
    if (!n_ftp) return;  // an earlier one closed the window
    input.script();
  }
}

void transfer_window::sort_pane(filelist::uo_datawindow& pane) {
  pane.SetSort("filesize,filename");
  pane.Sort();
}

void transfer_window::wf_localfilelist() {
  const std::string ls_dir = n_ftp->uf_getcurrentdir();
  if (ls_dir == ftp::kUnknownFolder) return;
  if (gb_2) gb_2->set_text("        客户端：" + ls_dir);
  const std::string ls_info = "正在提取本地目录：" + ls_dir + "下的文件";
  if (fill_pane(*dw_local, ls_info, [this](const std::string& mask) { return n_ftp->uf_localfilelist(mask); })) {
    sort_pane(*dw_local);
    // As on the remote side: a folder that could not be read to its end
    // keeps the rows it gave, but must not read as complete.
    if (n_ftp->local_listing_broken()) {
      wf_info("本地目录：" + ls_dir + "下的文件列表提取中断，所列文件不完整");
    } else {
      wf_info("文件提取成功");
    }
  }
  run_inputs_kept_during_listing();
}

void transfer_window::wf_remotefilelist() { list_remote_folder(n_ftp->uf_ftpgetcurrentdir()); }

void transfer_window::list_remote_folder(const std::string& ls_dir) {
  if (ls_dir == ftp::kUnknownFolder) {
    wf_info("");
    return;
  }
  if (gb_1) gb_1->set_text("服务器端： FTP默认站点" + ls_dir);
  const std::string ls_info = "正在提取远程目录：" + ls_dir + "下的文件";
  if (!fill_pane(*dw_remote, ls_info, [this](const std::string& mask) { return n_ftp->uf_remotefilelist(mask); })) {
    run_inputs_kept_during_listing();
    return;
  }
  // Below the root the pane offers the way back up, unless the server
  // listed a ".." of its own.
  if (il_dir > 1 && dw_remote->Find("filename = '..'", 1, dw_remote->RowCount()) <= 0) {
    for (const char* name : {".", ".."}) {
      const int32_t ll_row = dw_remote->InsertRow(0);
      dw_remote->SetItem(ll_row, "filename", name);
      dw_remote->SetItem(ll_row, "filesize", kFolderSize);
    }
  }
  sort_pane(*dw_remote);
  // A listing that broke off keeps the rows it gave, but must not read
  // as a complete one.
  if (n_ftp->remote_listing_broken()) {
    wf_info("远程目录：" + ls_dir + "下的文件列表提取中断，所列文件不完整");
  } else {
    wf_info("已成功地连接到服务器端");
  }
}

void transfer_window::wf_getdisklist() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string ls_root = std::string(1, letter) + ":\\";
    const int16_t li_type = n_ftp->uf_getdrivetype(ls_root);
    // 0: the type cannot be determined; 1: no volume at that root.
    if (li_type == 0 || li_type == 1) continue;
    ddlb_localdir->add_item(ls_root);
  }
}

}  // namespace transfer
