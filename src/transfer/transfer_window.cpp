// The transfer windows' life, status line, centring and select-all, and
// the events block of the shared scripts.
#include "transfer/transfer_window.h"

#include "platform/text/text.h"

namespace transfer {

transfer_window::transfer_window(const rt::WindowDesign& design, WindowValues values)
    : rt::Window(design), values_(std::move(values)) {}

// ---- Events block: the shared scripts by event name. Controls a window
// does not have are skipped. uo_1's destroy needs no script here: the
// picture goes with the object.
void transfer_window::bind_shared_events() {
  on("close", [this] { close(); });

  if (cb_dk) on_stopping_input(*cb_dk, "clicked", Stops::remote_listing, [this] { cb_dk_clicked(); });
  if (cb_bh) on_input(*cb_bh, "clicked", [this] { cb_bh_clicked(); });
  if (cb_1) on_input(*cb_1, "clicked", [this] { cb_1_clicked(); });
  if (cb_upload) on_input(*cb_upload, "clicked", [this] { cb_upload_clicked(); });
  if (cb_download) on_input(*cb_download, "clicked", [this] { cb_download_clicked(); });
  if (cb_delete) on_input(*cb_delete, "clicked", [this] { cb_delete_clicked(); });
  if (cb_localdelete) on_input(*cb_localdelete, "clicked", [this] { cb_localdelete_clicked(); });
  if (cbx_sendtype) on_script(*cbx_sendtype, "clicked", [this] { cbx_sendtype_clicked(); });
  if (cbx_1) on_script(*cbx_1, "clicked", [this] { cbx_1_clicked(); });
  if (ddlb_ftp) {
    on_script(*ddlb_ftp, "selectionchanged", [this](const rt::EventArgs& a) { ddlb_ftp_selectionchanged(a.index); });
    on_script(*ddlb_ftp, "losefocus", [this] { ddlb_ftp_losefocus(); });
  }
  // The panes are set up as they are created, before the window's open
  // event (so with plain scripts, not on_script).
  for (filelist::uo_datawindow* pane : {dw_local, dw_remote}) {
    if (pane) pane->on("constructor", [this, pane] { pane_constructor(*pane); });
  }
  if (dw_local)
    on_input(*dw_local, "doubleclicked", [this](const rt::EventArgs& a) { dw_local_doubleclicked(a.row); });
  if (dw_remote)
    on_input(*dw_remote, "doubleclicked", [this](const rt::EventArgs& a) { dw_remote_doubleclicked(a.row); });
  if (dw_local) {
    on_input(*dw_local, "rbuttondown", [this](const rt::EventArgs& a) { dw_local_rbuttondown(a.row); });
    on_input(*dw_local, "ue_item1", [this] { dw_local_ue_item1(); });
    on_input(*dw_local, "ue_item2", [this] { dw_local_ue_item2(); });
    on_input(*dw_local, "ue_item4", [this] { dw_local_ue_item4(); });
    on_input(*dw_local, "ue_item5", [this] { dw_local_ue_item5(); });
  }
  if (dw_remote) {
    on_input(*dw_remote, "rbuttondown", [this](const rt::EventArgs& a) { dw_remote_rbuttondown(a.row); });
    on_input(*dw_remote, "ue_item1", [this] { dw_remote_ue_item1(); });
    on_input(*dw_remote, "ue_item2", [this] { dw_remote_ue_item2(); });
    on_input(*dw_remote, "ue_item3", [this] { dw_remote_ue_item3(); });
    on_input(*dw_remote, "ue_item5", [this] { dw_remote_ue_item5(); });
    on_input(*dw_remote, "ue_item6", [this] { dw_remote_ue_item6(); });
  }
  // The splitter's mousermove and mouserup are its mouse messages; it
  // only moves things about, so a drag also works while a pane is listed.
  if (st_bar) {
    st_bar->on("constructor", [this] { st_bar_constructor(); });
    on_script(*st_bar, "mousedown", [this](const rt::EventArgs& a) {
      if (a.flags & rt::mouse_flags::Left) st_bar_mousedown();
    });
    on_script(*st_bar, "mousemove", [this](const rt::EventArgs& a) { st_bar_mousermove(a.flags); });
    on_script(*st_bar, "mouseup", [this] { st_bar_mouserup(); });
  }
  if (gb_2) on_input(*gb_2, "doubleclicked", [this] { gb_2_doubleclicked(); });
  if (gb_1) gb_1->on("doubleclicked", [] {});  // declared, without a script
  if (ddlb_localdir) {
    on_input(*ddlb_localdir, "selectionchanged",
             [this](const rt::EventArgs& a) { ddlb_localdir_selectionchanged(a.index); });
    on_script(*ddlb_localdir, "losefocus", [this] { ddlb_localdir_losefocus(); });
  }
  for (rt::SingleLineEdit* field : {sle_filemask, sle_remotedir, sle_pass, sle_user, sle_server, sle_port}) {
    if (!field) continue;
    on_script(*field, "getfocus", [this, field] { edit_getfocus(*field); });
    on_script(*field, "ue_clicked", [this, field] { edit_ue_clicked(*field); });
  }
}

// ---- Scripts.

void transfer_window::wf_info(const std::string& as_info) { st_info->set_text(as_info); }

// The session object goes with the window; an open connection is not
// closed first. A stored entry still being checked is recorded first.
void transfer_window::close() {
  finish_stored_entry();
  n_ftp.reset();
}

void transfer_window::edit_getfocus(rt::SingleLineEdit& field) { field.post("ue_clicked"); }

void transfer_window::edit_ue_clicked(rt::SingleLineEdit& field) {
  field.select_text(1, static_cast<int32_t>(platform::text::cp936_length(field.text())));
}

// ---- Steps of the windows' own scripts.

namespace {

// Where a window of `size` units starts so that it stands in the middle of
// `screen` units: the difference is formed in 32 bits, halved as a double,
// truncated toward zero and stored in 16 bits.
int16_t centred(int16_t screen, int16_t size) {
  const int32_t free_space = int32_t{screen} - int32_t{size};
  return static_cast<int16_t>(static_cast<int32_t>(free_space * 0.5));
}

}  // namespace

void transfer_window::centre_on_screen() {
  const auto h = static_cast<int16_t>(rt::pixels_to_units(rt::screen_height(), rt::Axis::Y));
  const auto w = static_cast<int16_t>(rt::pixels_to_units(rt::screen_width(), rt::Axis::X));
  set_y(centred(h, height()));
  set_x(centred(w, width()));
}

}  // namespace transfer
