// The dial-up service of the dial-up dialog: dials a dial-up entry in the
// background and waits for the outcome while the dialog goes on handling
// its messages, hangs up, queries the connection status, registers the
// dial-event message, reads Phone.Dat keys and gives the texts of error
// codes and connection states.
//
// The service reaches its dialog through iw_ras and shares two of the
// dialog's own properties with it: the title names the entry that is
// dialled, and the tag is the stop flag of a waiting dial ("0" while it
// waits, "1" ends the wait).
#pragma once

#include <cstdint>
#include <string>

namespace platform::runtime {
class Window;
}

namespace dialup {

// The dial parameters handed to the dial call, built afresh for every dial.
struct os_rasdialparms {
  uint32_t dwsize = 0;
  std::string szentryname;
  std::string szphonenumber;
  std::string szcallbacknumber;
  std::string szusername;
  std::string szpassword;
  std::string szdomain;
};

// One status query's answer; a query that fills nothing leaves it at 0.
struct os_rasstatus {
  uint32_t usize = 0;
  int16_t rasconnstatus = 0;
  uint32_t uerror = 0;
};

inline constexpr uint32_t kRasDialParmsSize = 1052;
inline constexpr uint32_t kRasStatusSize = 60;
// Notifier type: the notifier is a window that receives the dial-event message.
inline constexpr uint32_t ll_notifier = 0xFFFFFFFF;
// The connection state "connected".
inline constexpr int16_t rascs_done = 8192;
inline constexpr const char* kDialEventMessageName = "RasDialEvent";
inline constexpr uint16_t kDialEventFallbackMessage = 52429;

class n_ras_pro {
 public:
  n_ras_pro() = default;
  n_ras_pro(const n_ras_pro&) = delete;
  n_ras_pro& operator=(const n_ras_pro&) = delete;

  // Hands the service its dialog, then registers the dial-event message.
  uint16_t of_getmessagenr(platform::runtime::Window& aw_ras);
  // The number of the dial-event message "RasDialEvent" (52429 when the
  // registration gives 0).
  uint16_t of_getmessagenr();

  // Dials the entry named by the dialog's title with the telephone number
  // `as_entry`, reporting to the window `ai_hwnd`. Returns the dial call's
  // error at once when the dial cannot start; otherwise waits, yielding to
  // the message queue, until the connection is made, fails, or the stop
  // flag is "1", and returns 0.
  int16_t of_dial(const std::string& as_entry, const std::string& as_user, const std::string& as_pass,
                  uint32_t ai_hwnd);
  // Sets the stop flag and hangs up the current connection.
  void of_hangup();
  // One status query: the error code if there is one, else the state.
  int16_t of_getstatus();

  // The INI reading rule: a missing file is created empty, a missing key
  // gets the default written and returned.
  std::string uf_readini(const std::string& as_filename, const std::string& as_section,
                         const std::string& as_key, const std::string& as_default);

  // The texts the user reads: of a RAS error code (the error line, then the
  // code's own text; 623 names the dialog's title) and of a connection state.
  std::string of_errortext(int16_t ai_errornumber) const;
  static std::string of_statustext(int16_t ai_status);

  // The handle of the current (or last) connection; 0 before the first dial.
  uint32_t connection() const { return il_rascon; }

 private:
  // The platform calls.
  static uint32_t rasdiala(const os_rasdialparms& rdp, uint32_t notifier, uint32_t hwnd, uint32_t& hconn);
  static uint32_t rasgetconnectstatusa(uint32_t hconn, os_rasstatus& rs);
  static uint32_t rashangupa(uint32_t hconn);
  static uint16_t registerwindowmessagea(const char* lpsz);

  std::string stop_flag() const;
  void set_stop_flag(const char* flag);
  std::string entry_name() const;

  uint32_t il_rascon = 0;
  platform::runtime::Window* iw_ras = nullptr;
};

}  // namespace dialup
