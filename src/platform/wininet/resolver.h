// Server names to addresses: numeric IPv4 and IPv6 forms ("127.0.0.1",
// "::1", "[::1]") directly, host names through getaddrinfo with a deadline.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/wininet/result.h"
#include "platform/wininet/socket.h"

namespace platform::wininet {

// The addresses to try in order (at least one), or invalid_argument,
// name_not_resolved or timeout.
Result<std::vector<Endpoint>> resolve(std::string_view server, uint16_t port, Deadline deadline);

}  // namespace platform::wininet
