// Connect steps, disconnect, the dial button and the two transfer options.
#include "transfer/transfer_window.h"

#include "dialup/open_phone_dialog.h"
#include "transfer/host_variables.h"

namespace transfer {

// wf_setconnect, with its digest work (64 MiB and most of a tenth of a
// second) left running on a worker thread while the connect and login go
// on; a new entry is recorded when its digest is done, before the connect
// button's click is over (finish_stored_entry), so Ftp.Dat ends as
// wf_setconnect leaves it.
bool transfer_window::connect_with_fields() {
  take_connection_values();
  match_or_record(1, true);
  wf_info("正在连接到Ftp服务器：" + is_servername + "，请稍候...");
  if (n_ftp->uf_ftpconnect(is_servername, is_username, is_password, ii_port) == 0) {
    finish_stored_entry();
    wf_info("");
    return false;
  }
  return true;
}

void transfer_window::set_connection_fields_enabled(bool enabled) {
  for (rt::SingleLineEdit* field : {sle_server, sle_user, sle_pass, sle_port, sle_filemask, sle_remotedir})
    field->set_enabled(enabled);
}

bool transfer_window::enter_start_folder(const std::string& folder) {
  if (n_ftp->uf_ftpsetcurrentdir(folder)) return true;
  il_dir = 1;
  sle_remotedir->set_text("/");
  n_ftp->uf_ftpsetcurrentdir("/");
  return false;
}

void transfer_window::enter_parameter_folder(const OpenParameter& parameter) {
  const std::string ls_dir = start_folder_of(parameter);
  sle_remotedir->set_text(ls_dir);
  if (start_folder_stays_inside(parameter)) {
    enter_start_folder(ls_dir);  // on failure: the root "/"
  } else {
    // "A1,../../pub" would reach other folders of the server.
    ftp::show_notice("设置远程目录错误。");
    sle_remotedir->set_text("/");
    n_ftp->uf_ftpsetcurrentdir("/");
  }
  il_dir = 1;
  is_rootdir = sle_remotedir->text();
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
  cb_bh->set_enabled(n_ftp->uf_internetconnect() == 0);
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
