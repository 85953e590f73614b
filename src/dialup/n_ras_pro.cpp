// The dial, its wait, the hang-up, the status query, the message
// registration and the INI reader of the dial-up service.
#include "dialup/n_ras_pro.h"

#include <chrono>

#include "dialup/ras_service.h"
#include "ini/reading_rule.h"
#include "platform/runtime/event_sources.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;

namespace dialup {
namespace {

// How long the dial's wait sleeps on the queue between status queries when
// nothing happened: short enough that nothing the person sees lags.
constexpr std::chrono::milliseconds kWaitSlice{20};

// Overwrites a buffer that held the password.
void wipe(std::string& secret) {
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

}  // namespace

// ---- Platform calls

uint32_t n_ras_pro::rasdiala(const os_rasdialparms& rdp, uint32_t notifier, uint32_t hwnd, uint32_t& hconn) {
  // The notifier is a window: every change of state is posted to it as the
  // registered dial-event message.
  platform::ras::DialNotifier post_to_window;
  if (notifier == ll_notifier) {
    const uint16_t number = registerwindowmessagea(kDialEventMessageName);
    const uint16_t message = number == 0 ? kDialEventFallbackMessage : number;
    post_to_window = [hwnd, message](const platform::ras::DialEvent& e) {
      rt::post_message(hwnd, message, e.state, static_cast<int32_t>(e.error));
    };
  }
  const platform::ras::DialResult result = ras_service().dial(
      rdp.szentryname, rdp.szphonenumber, rdp.szusername, rdp.szpassword, std::move(post_to_window));
  hconn = result.connection;
  return result.error;
}

uint32_t n_ras_pro::rasgetconnectstatusa(uint32_t hconn, os_rasstatus& rs) {
  const platform::ras::ConnectStatus status = ras_service().get_connect_status(hconn);
  rs.rasconnstatus = static_cast<int16_t>(status.state);
  rs.uerror = status.error;
  return 0;
}

uint32_t n_ras_pro::rashangupa(uint32_t hconn) { return ras_service().hang_up(hconn); }

uint16_t n_ras_pro::registerwindowmessagea(const char* lpsz) {
  return static_cast<uint16_t>(rt::register_window_message(lpsz));
}

// ---- The dialog's properties

std::string n_ras_pro::stop_flag() const { return iw_ras != nullptr ? iw_ras->tag() : std::string(); }

void n_ras_pro::set_stop_flag(const char* flag) {
  if (iw_ras != nullptr) iw_ras->set_tag(flag);
}

std::string n_ras_pro::entry_name() const { return iw_ras != nullptr ? iw_ras->title() : std::string(); }

// ---- Functions

uint16_t n_ras_pro::of_getmessagenr(rt::Window& aw_ras) {
  iw_ras = &aw_ras;
  return of_getmessagenr();
}

uint16_t n_ras_pro::of_getmessagenr() {
  uint16_t number = registerwindowmessagea(kDialEventMessageName);
  if (number == 0) number = kDialEventFallbackMessage;
  return number;
}

int16_t n_ras_pro::of_dial(const std::string& as_entry, const std::string& as_user, const std::string& as_pass,
                           uint32_t ai_hwnd) {
  set_stop_flag("0");

  os_rasdialparms lstr_rdp;
  lstr_rdp.dwsize = kRasDialParmsSize;
  lstr_rdp.szentryname = entry_name();
  lstr_rdp.szphonenumber = as_entry;
  lstr_rdp.szcallbacknumber.clear();
  lstr_rdp.szusername = as_user;
  lstr_rdp.szpassword = as_pass;
  lstr_rdp.szdomain = "*";

  il_rascon = 0;
  const auto ll_ret = static_cast<int32_t>(rasdiala(lstr_rdp, ll_notifier, ai_hwnd, il_rascon));
  wipe(lstr_rdp.szpassword);
  if (ll_ret != 0) return static_cast<int16_t>(ll_ret);

  os_rasstatus lstr_rcs;
  lstr_rcs.usize = kRasStatusSize;
  rasgetconnectstatusa(il_rascon, lstr_rcs);
  // The status test comes before the stop flag, so a connected or failed
  // dial ends the wait whatever the flag says.
  while (lstr_rcs.uerror == 0 && lstr_rcs.rasconnstatus != rascs_done) {
    if (stop_flag() == "1") break;
    rasgetconnectstatusa(il_rascon, lstr_rcs);
    // The dialog's events run here: the dial-event message, Hang-up, the
    // animation timer. When none was waiting, sleep on the queue a moment
    // instead of spinning.
    if (!rt::yield()) rt::wait_for_work(kWaitSlice);
  }
  return static_cast<int16_t>(ll_ret);
}

void n_ras_pro::of_hangup() {
  rt::set_pointer(rt::Pointer::HourGlass);
  set_stop_flag("1");
  rashangupa(il_rascon);
  rt::set_pointer(rt::Pointer::Arrow);
}

int16_t n_ras_pro::of_getstatus() {
  os_rasstatus lstr_rcs;
  lstr_rcs.usize = kRasStatusSize;
  rasgetconnectstatusa(il_rascon, lstr_rcs);
  if (lstr_rcs.uerror != 0) return static_cast<int16_t>(lstr_rcs.uerror);
  return lstr_rcs.rasconnstatus;
}

// The service keeps its own entry to the library's one INI reading rule.
std::string n_ras_pro::uf_readini(const std::string& as_filename, const std::string& as_section,
                                  const std::string& as_key, const std::string& as_default) {
  return ini::read_key(as_filename, as_section, as_key, as_default);
}

}  // namespace dialup
