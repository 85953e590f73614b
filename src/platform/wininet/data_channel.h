// Data connections for one transfer command. Active mode (the default) asks
// the server to connect to us (PORT for IPv4, EPRT for IPv6) on the control
// connection's local address and accepts only a caller with the server's
// own address. Passive mode (EPSV, then PASV) always connects to the control
// connection's peer address: the address a PASV reply names is never used,
// so a server cannot send us to a third host.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/wininet/control_channel.h"
#include "platform/wininet/progress_deadline.h"
#include "platform/wininet/result.h"
#include "platform/wininet/socket.h"

namespace platform::wininet {

struct DataSettings {
  bool passive = false;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds data_timeout{30'000};
};

struct DataOpening {
  enum class Outcome {
    open,       // `socket` is the data connection; the final reply is still to come
    no_data,    // the server finished the command without a data connection (`reply`)
    refused,    // the server refused the command (`reply`, `error`)
    failed,     // no data connection (`error`)
  };
  Outcome outcome = Outcome::failed;
  Socket socket;
  // The server's answer to the command: its preliminary reply when open, the
  // final one when no_data or refused.
  std::optional<Reply> reply;
  ErrorInfo error;  // why, when refused or failed
  // The server accepted the command (1xx) but no data connection came about:
  // its final reply is still due on the control connection.
  bool final_reply_due = false;
  // Started when the command was sent; bounds every later wait of the
  // command up to its final reply.
  ProgressDeadline progress;
};

class DataChannel {
 public:
  DataChannel(ControlChannel& control, DataSettings settings) : control_(control), settings_(settings) {}

  // Prepares the data connection, sends `command` and waits for its
  // preliminary reply and the connection.
  DataOpening open(const std::string& command);

 private:
  DataOpening open_active(const std::string& command);
  DataOpening open_passive(const std::string& command);
  Result<uint16_t> passive_port();
  // Sends the command and reads its first reply; sets `opening` for any
  // reply that is not preliminary.
  bool send_transfer_command(const std::string& command, DataOpening& opening);

  ControlChannel& control_;
  DataSettings settings_;
  bool epsv_refused_ = false;  // remembered for the connection's later transfers
};

}  // namespace platform::wininet
