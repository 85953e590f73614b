// Connect steps, the start folder (the combined window's with its fall-back
// to the root), disconnect, the dial button and the two transfer options.
#include "transfer/transfer_window.h"

#include "dialup/open_phone_dialog.h"
#include "platform/text/text.h"
#include "transfer/host_variables.h"
#include "transfer/remote_path.h"

namespace transfer {

// wf_setconnect, with its digest work (64 MiB and most of a tenth of a
// second) left running on a worker thread while the connect and login go
// on; a new entry is recorded when its digest is done, before the connect
// button's click is over (finish_stored_entry), so Ftp.Dat ends as
// wf_setconnect leaves it.
bool transfer_window::connect_with_fields() {
  take_connection_values();
  match_or_record(1, true);
  if (connect_with_values()) return true;
  finish_stored_entry();
  wf_info("");
  return false;
}

bool transfer_window::connect_with_values() {
  wf_info("正在连接到Ftp服务器：" + is_servername + "，请稍候...");
  return n_ftp->uf_ftpconnect(is_servername, is_username, is_password, ii_port) != 0;
}

bool transfer_window::reconnect_for_folder_change() {
  n_ftp->uf_internetclose();
  if (connect_with_values()) return true;
  wf_info("");
  return false;
}

void transfer_window::set_connection_fields_enabled(bool enabled) {
  for (rt::SingleLineEdit* field : {sle_server, sle_user, sle_pass, sle_port, sle_filemask, sle_remotedir})
    field->set_enabled(enabled);
}

void transfer_window::fall_back_to_root() {
  il_dir = 1;
  sle_remotedir->set_text("/");
  n_ftp->uf_ftpsetcurrentdir("/");
}

bool transfer_window::enter_folder_or_root(const std::string& folder) {
  if (n_ftp->uf_ftpsetcurrentdir(folder)) return true;
  fall_back_to_root();
  return false;
}

std::string transfer_window::enter_typed_folder() {
  std::string ls_dir = platform::text::trim_blanks(sle_remotedir->text());
  if (ls_dir.empty()) ls_dir = "/";
  if (!enter_folder_or_root(ls_dir)) return n_ftp->uf_ftpgetcurrentdir();  // the root "/", depth 1
  // The folder a person typed may be relative ("pub") or end in "/"
  // ("/pub/"): the path and its depth are taken from where the server
  // says it is, so the remote navigation builds its next paths on the
  // right level. An empty field stays empty: the root.
  const bool typed = !platform::text::trim_blanks(sle_remotedir->text()).empty();
  const std::string ls_pwd = n_ftp->uf_ftpgetcurrentdir();
  if (ls_pwd != ftp::kUnknownFolder) {
    std::string ls_path = ls_pwd;
    while (ls_path.size() > 1 && ls_path.back() == '/') ls_path.pop_back();
    if (typed) sle_remotedir->set_text(ls_path);
    il_dir = remote_depth(ls_path);
  } else {
    il_dir = remote_depth(ls_dir);
  }
  return ls_pwd;
}

bool transfer_window::enter_parameter_folder(const OpenParameter& parameter) {
  if (const std::optional<std::string> ls_dir = start_folder(parameter)) {
    sle_remotedir->set_text(*ls_dir);
    if (n_ftp->uf_ftpsetcurrentdir(*ls_dir)) {
      il_dir = 1;
      is_rootdir = *ls_dir;
      return true;
    }
  } else {
    // "A1,../../pub" would reach other folders of the server.
    ftp::show_notice("设置远程目录错误。");
  }
  // The root "/", where the combined window goes instead, holds every
  // other project's folder: these windows may work in their parameter's
  // folder only, so they end as a connect that failed ends.
  finish_stored_entry();  // the connection fields open up: wf_load has its say first
  leave_server("");
  is_rootdir.clear();
  cb_lj->set_enabled(true);
  set_connection_fields_enabled(true);
  sle_port->set_enabled(false);  // as designed
  sle_remotedir->set_enabled(false);
  return false;
}

void transfer_window::leave_server(const std::string& folder) {
  n_ftp->uf_internetclose();
  il_dir = 1;
  sle_remotedir->set_text(folder);
  dw_remote->Reset();
  wf_info("");
}

void transfer_window::cb_dk_clicked() {
  finish_stored_entry();  // the connection fields open up: wf_load has its say first
  dw_remote->set_visible(false);
  dw_local->set_visible(false);
  wf_info("正在断开连接...");
  n_ftp->uf_internetclose();
  cb_dk->set_enabled(false);
  cb_lj->set_enabled(true);
  set_connection_fields_enabled(true);
  if (!cb_tc->enabled()) cb_tc->set_enabled(true);
  sle_server->set_focus();
  dw_remote->Reset();
  wf_info("已与服务器断开连接");
}

// Nothing is read back from the dialog.
void transfer_window::cb_bh_clicked() { dialup::open_phone_dialog(); }

void transfer_window::cbx_sendtype_clicked() { n_ftp->uf_sendmode(cbx_sendtype->checked() ? "BIN" : "ASSIC"); }

void transfer_window::cbx_1_clicked() { n_ftp->uf_overfile(cbx_1->checked()); }

bool transfer_window::open_session_and_panes() {
  n_ftp = std::make_unique<ftp::nvo_ftp>();
  centre_on_screen();
  wf_load();
  wf_getdisklist();
  wf_localfilelist();
  if (!n_ftp) return false;
  cbx_sendtype->set_checked(true);
  cbx_sendtype->trigger("clicked");
  cb_bh->set_enabled(n_ftp->uf_internetconnect() == 0);  // dialling is offered only while offline
  wf_info("准备连接");
  return true;
}

void transfer_window::fill_fields_from_host() {
  const HostVariables& host = host_variables();
  sle_server->set_text(host.sle_server1);
  sle_user->set_text(host.sle_user1);
  sle_pass->set_text(host.sle_pass1);
}

}  // namespace transfer
