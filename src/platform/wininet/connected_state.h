// Whether this machine is on a network, the Linux way: some interface other
// than the loopback is up and carries a default route, IPv4 or IPv6. Read
// from the kernel's route tables; the parsers are pure for testing.
#pragma once

#include <functional>
#include <string_view>

namespace platform::wininet {

using InterfaceUp = std::function<bool(std::string_view interface_name)>;

// The text of /proc/net/route: a line whose destination and mask are 0,
// whose flags have RTF_UP, on an interface other than "lo" that is up.
bool has_ipv4_default_route(std::string_view proc_net_route, const InterfaceUp& up);
// The text of /proc/net/ipv6_route: destination ::/0 with RTF_UP and not
// RTF_REJECT, on an interface other than "lo" that is up.
bool has_ipv6_default_route(std::string_view proc_net_ipv6_route, const InterfaceUp& up);

// Reads /sys/class/net/<name>/flags for IFF_UP.
bool interface_is_up(std::string_view interface_name);

// Where internet_get_connected_state takes its answer from: the route
// tables above, unless a test gives an answer of its own (an empty
// function gives the route tables back).
void set_connected_state_source(std::function<bool()> source);

}  // namespace platform::wininet
