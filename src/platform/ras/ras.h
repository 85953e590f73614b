// Remote access: dialling a named dial-up entry in the background.
//
// The real backend is pppd. An entry is a pppd peer file of that name in the
// peers folder; a dial runs pppd for that peer as a child process, reads its
// progress output and reports it as connection states, and turns its exit
// status into an error code. Everything runs on the caller's (the UI) thread:
// dial() returns at once, and the state changes reach the notifier only from
// inside poll(), which the runtime's message loop calls.
//
// The password reaches pppd only through a pipe it inherits (see
// options_pipe.h); never through a command line, the environment or a file.
// One pppd at a time: a dial waits for a hung-up pppd to end first. README.md
// says how to set up an entry.
//
// Errors never throw: every call returns a code (0 = none).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ras {

// Opaque, never 0 for a connection; 0 means "none".
using ConnectionHandle = uint32_t;

// Connection states, numbered as the dial-up service and its texts read them.
namespace state {
inline constexpr uint32_t kOpenPort = 0;
inline constexpr uint32_t kPortOpened = 1;
inline constexpr uint32_t kConnectDevice = 2;
inline constexpr uint32_t kDeviceConnected = 3;
inline constexpr uint32_t kAllDevicesConnected = 4;
inline constexpr uint32_t kAuthenticate = 5;
inline constexpr uint32_t kAuthenticated = 14;
inline constexpr uint32_t kConnected = 8192;
inline constexpr uint32_t kDisconnected = 8193;
}  // namespace state

// The error codes this layer produces (see pppd_progress.h for how pppd's
// exit statuses map onto them).
namespace error {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kInvalidHandle = 601;     // unknown or hung-up handle
inline constexpr uint32_t kPortAlreadyOpen = 602;   // serial port lock failed
inline constexpr uint32_t kDeviceMissing = 608;     // pppd / a command not found
inline constexpr uint32_t kNoKernelSupport = 609;
inline constexpr uint32_t kInvalidPhoneNumber = 621;
inline constexpr uint32_t kInvalidEntry = 622;      // pppd refused the options
inline constexpr uint32_t kEntryNotFound = 623;
inline constexpr uint32_t kModemHungUp = 628;
inline constexpr uint32_t kRemoteDisconnected = 629;
inline constexpr uint32_t kUserDisconnected = 631;
inline constexpr uint32_t kPortOpenFailed = 633;
inline constexpr uint32_t kUnknown = 635;
inline constexpr uint32_t kTimedOut = 638;
inline constexpr uint32_t kNegotiationFailed = 643;
inline constexpr uint32_t kInternal = 645;
inline constexpr uint32_t kNoPermission = 649;
inline constexpr uint32_t kPeerNotResponding = 650;
inline constexpr uint32_t kDeviceError = 651;
inline constexpr uint32_t kDeviceNotReady = 666;
inline constexpr uint32_t kLineBusyOrNoAnswer = 676;
inline constexpr uint32_t kAuthenticationFailed = 691;
inline constexpr uint32_t kPortOrDeviceError = 692;
inline constexpr uint32_t kCallbackNumber = 704;
}  // namespace error

// One change of a dial's state, as the dial-event message carries it.
struct DialEvent {
  ConnectionHandle connection = 0;
  uint32_t state = 0;
  uint32_t error = 0;  // 0 = none
};
using DialNotifier = std::function<void(const DialEvent&)>;

struct DialResult {
  uint32_t error = 0;  // 0 = the dial started
  ConnectionHandle connection = 0;
};

struct ConnectStatus {
  uint32_t state = 0;
  uint32_t error = 0;
};

// Filled by the caller (later from the host's settings); defaults as shown.
struct Options {
  std::string pppd_path = "/usr/sbin/pppd";
  // The folder of peer files. The standard folder is handed to pppd with
  // "call"; any other folder's peer file is handed over with "file".
  std::string peers_folder = "/etc/ppp/peers";
  // Program and arguments run (no shell) to create a new entry; empty: none.
  std::vector<std::string> new_entry_command;
  // How long a hung-up pppd may take to end before it is killed.
  std::chrono::milliseconds hang_up_grace{3000};
};

// The window message through which dial events reach the dialog is
// registered by the runtime under this name; a registration that yields 0
// falls back to 52429.
inline constexpr const char* kDialEventMessageName = "RasDialEvent";
inline constexpr uint16_t kDialEventFallbackMessage = 52429;
// The message number from the runtime's registration result (16 bits wide).
uint16_t dial_event_message_number(uint32_t registered);

// Name of the environment variable, set for pppd's connect script through
// pppd's "set" option, that holds the telephone number of the dial. A peer's
// connect line hands it to chat's number substitution:
//   connect "/usr/sbin/chat -v -f /etc/chatscripts/NAME -T \"$TELEPHONE\""
inline constexpr const char* kTelephoneVariable = "TELEPHONE";

class Ras {
 public:
  explicit Ras(Options options = {});
  // Hangs up every connection still running (SIGTERM, then SIGKILL after the
  // grace).
  ~Ras();
  Ras(const Ras&) = delete;
  Ras& operator=(const Ras&) = delete;

  // Starts a dial of `entry_name` and returns at once. The texts are cut to
  // the widths of the platform's dial record (256, 128, 256 and 256 bytes of
  // the code-page form). A hung-up pppd that is still ending is waited for
  // first, at most for the rest of its grace (then killed), the windows drawn
  // meanwhile, so that two never run at once; a stop the person asks for
  // meanwhile (platform/wait) ends that wait with 631, and no pppd is
  // started. Fails with 623 for a missing entry or a name that
  // could reach outside the peers folder, 621 for a telephone number with
  // anything but dialling characters, 608 when pppd cannot be run, 645 for
  // a system failure. On success the notifier gets every state change from
  // poll(), starting with OpenPort.
  DialResult dial(std::string_view entry_name, std::string_view phone_number,
                  std::string_view user_name, std::string_view password,
                  DialNotifier notifier);

  // The state and error of a connection: the latest state reached and, once
  // the dial failed or the link ended, the error that ended it. An unknown
  // (or hung-up) handle gives state Disconnected with error 601.
  ConnectStatus get_connect_status(ConnectionHandle connection) const;

  // Ends the connection's pppd (SIGTERM) and forgets the handle. No event
  // follows. Waits a moment for pppd to end; a pppd that takes longer is
  // killed once its grace is over, by poll() (wait_fd() rings then), by the
  // next dial or by finish_hang_ups(). 0, or 601 for an unknown or already
  // hung-up handle.
  uint32_t hang_up(ConnectionHandle connection);

  // Waits until every hung-up pppd has ended, killing each once its grace is
  // over: at most the grace. Connections that were not hung up go on.
  void finish_hang_ups();

  // Runs Options::new_entry_command in the background and returns at once:
  // 0 when it started or when there is no command, 608 when it cannot run.
  uint32_t create_phonebook_entry();

  // Non-blocking: reads the children's output, reaps ended children, kills
  // hung-up ones past their grace, and delivers every pending event in order.
  // Safe to call again from inside a notifier. Returns the events delivered.
  int poll();

  // A descriptor that becomes readable when poll() has something to do, so
  // a wait can sleep on it (with a short time-out, for the kill deadline).
  int wait_fd() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ras
