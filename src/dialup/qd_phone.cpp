// The dial-up dialog: its events, opening, Phone.Dat, the hot keys, Enter
// in the edit fields, the contact link and leaving. Dialing, hang-up and
// the progress display are in qd_phone_dialing.cpp.
#include "dialup/qd_phone.h"

#include "dialup/ras_service.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/wininet/wininet.h"

namespace dialup {

qd_phone::qd_phone()
    : Window({.name = "qd_phone", .type = rt::WindowType::Response, .x = 91, .y = 256, .width = 1349,
              .height = 888, .title_bar = false, .control_menu = false, .min_box = false, .max_box = false,
              .resizable = false, .back_colour = 33287918, .icon = "AppIcon!", .client_edge = true}) {
  bind_events();
}

std::string qd_phone::contact_link_text() { return "mailto: " + platform::settings::dialup_contact_address(); }

rt::Font qd_phone::underlined() {
  rt::Font font;
  font.underline = true;
  return font;
}

void qd_phone::bind_events() {
  on("open", [this] { open(); });
  on("ue_postopen", [this] { ue_postopen(); });
  on("ue_event", [this] { ue_event(); });
  on("ue_autoclose", [this] { ue_autoclose(); });
  on("key", [this] { key(); });
  on("closequery", [this] { return closequery(); });
  on("ue_reset", [this] { ue_reset(); });
  on("ue_dialing", [this] { ue_dialing(); });
  on("ue_show_picture", [this] { ue_show_picture(); });
  on("timer", [this] { timer(); });
  on("other", [this] { other(); });
  st_6.on("clicked", [this] { st_6_clicked(); });
  // Each edit field's key down is its ue_key.
  sle_servername.on("key", [this] { sle_servername.trigger("ue_key"); });
  sle_servername.on("ue_key", [this] { ue_key(sle_servername, sle_user); });
  sle_password.on("key", [this] { sle_password.trigger("ue_key"); });
  sle_password.on("ue_key", [this] { ue_key(sle_password, cb_dial); });
  sle_user.on("key", [this] { sle_user.trigger("ue_key"); });
  sle_user.on("ue_key", [this] { ue_key(sle_user, sle_password); });
  sle_phonebook.on("key", [this] { sle_phonebook.trigger("ue_key"); });
  sle_phonebook.on("ue_key", [this] { ue_key(sle_phonebook, cb_dial); });
  cb_exit.on("clicked", [this] { cb_exit_clicked(); });
  cb_dial.on("clicked", [this] { cb_dial_clicked(); });
  cb_hangup.on("clicked", [this] { cb_hangup_clicked(); });
}

// ---- Platform calls

void qd_phone::setwindowpos_topmost() { set_top_most(true); }

void qd_phone::rascreatephonebookentrya() { ras_service().create_phonebook_entry(); }

// ---- Scripts

void qd_phone::open() {
  inv_ras = std::make_shared<n_ras_pro>();
  const int32_t screen_width = rt::pixels_to_units(rt::screen_width(), rt::Axis::X);
  const int32_t screen_height = rt::pixels_to_units(rt::screen_height(), rt::Axis::Y);
  move(static_cast<int16_t>((screen_width - width()) / 2), static_cast<int16_t>((screen_height - height()) / 2));
  setwindowpos_topmost();
  post("ue_postopen");
}

void qd_phone::ue_postopen() {
  iui_rasmsg = inv_ras->of_getmessagenr(*this);
  set_title(inv_ras->uf_readini("Phone.Dat", "Dial", "ConnectionName", "947"));
  sle_phonebook.set_text(inv_ras->uf_readini("Phone.Dat", "Dial", "Phone", platform::settings::dialup_phone()));
  sle_user.set_text(inv_ras->uf_readini("Phone.Dat", "Dial", "User", "947"));
  sle_password.set_text(inv_ras->uf_readini("Phone.Dat", "Dial", "Pass", "947"));
  trigger("ue_reset");
  if (inv_ras->uf_readini("Phone.Dat", "Dial", "AlwaysDial", "1") == "0") {
    if (wf_internetconnect() != 0) trigger("ue_event");
  }
}

int16_t qd_phone::wf_internetconnect() {
  uint32_t lul_connection = 0;
  return platform::wininet::internet_get_connected_state(&lul_connection) ? 1 : 0;
}

void qd_phone::ue_autoclose() {
  if (inv_ras->uf_readini("Phone.Dat", "Dial", "AutoClose", "1") == "1" && !cb_exit.enabled()) {
    cb_hangup.set_enabled(false);
    st_status.set_text("正在自动挂断，请稍候...");
    cb_hangup.post("clicked");
  }
}

void qd_phone::key() {
  // The keys are asked for as they are now; the event's own key is not used.
  if (rt::key_down(rt::Key::F2) && cb_dial.visible() && cb_dial.enabled()) cb_dial.trigger("clicked");
  if (rt::key_down(rt::Key::F4) && cb_exit.visible() && cb_exit.enabled()) cb_exit.trigger("clicked");
  if (rt::key_down(rt::Key::F3) && cb_hangup.visible() && cb_hangup.enabled()) cb_hangup.trigger("clicked");
}

int32_t qd_phone::closequery() {
  // Closing never hangs up. A dial still waiting (the dialog closed by other
  // means than Exit) stops waiting; its Dial script lets the service go.
  set_tag("1");
  inv_ras.reset();
  return 0;
}

void qd_phone::st_6_clicked() { platform::shell::open_mail_link(st_6.text()); }

void qd_phone::ue_key(rt::Control& /*field*/, rt::Control& next) {
  if (rt::key_down(rt::Key::Enter)) next.set_focus();
}

void qd_phone::cb_exit_clicked() { rt::close(*this); }

}  // namespace dialup
