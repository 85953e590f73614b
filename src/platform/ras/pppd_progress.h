// What pppd's output and exit status mean as connection states and errors.
//
// Progress lines (pppd logs to its stdout with "nodetach"):
//
//   pppd output                               state reached
//   (child started)                           0 OpenPort
//   (pppd has read the dial's own options,    1 PortOpened, 2 ConnectDevice
//    or printed "pppd 2.5.0 started by ...")    (options read; pppd opens the
//                                               port and runs the dial script)
//   "Serial connection established."          3 DeviceConnected
//   "Using interface ppp0"                    4 AllDevicesConnected
//   "Connect: ppp0 <--> /dev/ttyS0"           5 Authenticate (LCP and
//                                               authentication begin)
//   "CHAP authentication succeeded",
//   "PAP authentication succeeded", ...       14 Authenticated
//   "local  IP address 10.0.0.2"              8192 Connected
//
// States only move forward along 0, 1, 2, 3, 4, 5, 14, 8192. A jump reports
// the skipped device states too (a pty link has no "Serial connection"
// line), but never Authenticated unless pppd said so. Failure lines ("Modem
// hangup", "Connect script failed", "Connection terminated.") change no
// state: the exit status that follows tells the error.
//
// Exit status of pppd (its manual's list) to error code:
//
//   status  meaning                                  error
//    0      link ended at the peer's request         629 remote disconnected
//    1      fatal error (system call, memory)        645 internal error
//    2      options error (the peer file)            622 phone book invalid
//    3      not setuid-root, not run by root         649 no permission
//    4      no PPP support in the kernel             609 device type missing
//    5      ended by SIGINT, SIGTERM or SIGHUP       631 hung up by hand
//    6      serial port lock failed                  602 port already open
//    7      serial port open failed                  633 port invalid
//    8      connect script failed                    676 line busy / no answer
//    9      pty command failed                       651 device error
//   10      PPP negotiation failed                   643 server network error
//   11      peer failed to authenticate itself       691 authentication failed
//   12      idle time-out                            638 connection timed out
//   13      connect time limit reached               638 connection timed out
//   14      callback negotiated                      704 callback number
//   15      peer not answering echo requests         650 server not responding
//   16      modem hung up                            628 connection dropped
//   17      serial loopback detected                 692 port or device error
//   18      init script failed                       666 device not ready
//   19      we failed to authenticate to the peer    691 authentication failed
//   other   a status pppd does not document          635 unknown error
//   killed by SIGTERM, SIGINT or SIGHUP              631 hung up by hand
//   killed by any other signal                       645 internal error
//   status lost (reaped elsewhere)                   635 unknown error
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::ras::detail {

// The state a progress line reports, if any.
std::optional<uint32_t> state_for_line(std::string_view line);

// True for pppd's start-up line, printed once it has read all its options
// (pppd 2.5 prints it on its log output; 2.4 only to the system log).
bool is_startup_line(std::string_view line);

// The position of a state on the forward path (-1 when not on it).
int progress_rank(uint32_t state);

// The states to report, in order, when moving from `current` to `target`:
// empty when target is not further on.
// (At most the whole path, so a small fixed array is enough.)
struct StateSteps {
  uint32_t states[8] = {};
  int count = 0;
};
StateSteps steps_between(uint32_t current, uint32_t target);

// The error for pppd's wait status; `status_known` false when it was lost.
uint32_t error_for_exit(bool status_known, int wait_status);
// The error for a plain exit code (the table above).
uint32_t error_for_exit_code(int exit_code);

}  // namespace platform::ras::detail
