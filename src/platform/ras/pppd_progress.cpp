#include "platform/ras/pppd_progress.h"

#include <sys/wait.h>

#include <csignal>
#include <iterator>

#include "platform/ras/ras.h"

namespace platform::ras::detail {

namespace {

constexpr uint32_t kPath[] = {
    state::kOpenPort,      state::kPortOpened,          state::kConnectDevice,
    state::kDeviceConnected, state::kAllDevicesConnected, state::kAuthenticate,
    state::kAuthenticated, state::kConnected,
};

bool contains(std::string_view line, std::string_view part) {
  return line.find(part) != std::string_view::npos;
}

bool starts_with(std::string_view line, std::string_view part) {
  return line.substr(0, part.size()) == part;
}

}  // namespace

bool is_startup_line(std::string_view line) {
  return starts_with(line, "pppd ") && contains(line, " started by ");
}

std::optional<uint32_t> state_for_line(std::string_view line) {
  if (is_startup_line(line)) return state::kConnectDevice;
  if (starts_with(line, "Serial connection established")) return state::kDeviceConnected;
  if (starts_with(line, "Using interface ")) return state::kAllDevicesConnected;
  if (starts_with(line, "Connect: ")) return state::kAuthenticate;
  if (contains(line, "authentication succeeded")) return state::kAuthenticated;
  // "local  IP address a.b.c.d": IPCP is up, the link carries traffic.
  if (starts_with(line, "local ") && contains(line, "IP address")) return state::kConnected;
  return std::nullopt;
}

int progress_rank(uint32_t s) {
  for (int i = 0; i < static_cast<int>(std::size(kPath)); ++i) {
    if (kPath[i] == s) return i;
  }
  return -1;
}

StateSteps steps_between(uint32_t current, uint32_t target) {
  StateSteps steps;
  const int from = progress_rank(current);
  const int to = progress_rank(target);
  if (to <= from) return steps;
  for (int i = from + 1; i <= to; ++i) {
    // Authenticated is reported only when pppd said so.
    if (kPath[i] == state::kAuthenticated && i != to) continue;
    steps.states[steps.count++] = kPath[i];
  }
  return steps;
}

uint32_t error_for_exit_code(int exit_code) {
  switch (exit_code) {
    case 0: return error::kRemoteDisconnected;
    case 1: return error::kInternal;
    case 2: return error::kInvalidEntry;
    case 3: return error::kNoPermission;
    case 4: return error::kNoKernelSupport;
    case 5: return error::kUserDisconnected;
    case 6: return error::kPortAlreadyOpen;
    case 7: return error::kPortOpenFailed;
    case 8: return error::kLineBusyOrNoAnswer;
    case 9: return error::kDeviceError;
    case 10: return error::kNegotiationFailed;
    case 11: return error::kAuthenticationFailed;
    case 12: return error::kTimedOut;
    case 13: return error::kTimedOut;
    case 14: return error::kCallbackNumber;
    case 15: return error::kPeerNotResponding;
    case 16: return error::kModemHungUp;
    case 17: return error::kPortOrDeviceError;
    case 18: return error::kDeviceNotReady;
    case 19: return error::kAuthenticationFailed;
    default: return error::kUnknown;
  }
}

uint32_t error_for_exit(bool status_known, int wait_status) {
  if (!status_known) return error::kUnknown;
  if (WIFEXITED(wait_status)) return error_for_exit_code(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) {
    const int sig = WTERMSIG(wait_status);
    if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP) return error::kUserDisconnected;
    return error::kInternal;
  }
  return error::kUnknown;
}

}  // namespace platform::ras::detail
