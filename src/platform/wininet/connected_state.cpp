#include "platform/wininet/connected_state.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/files/read_file.h"
#include "platform/wininet/whole_number.h"
#include "platform/wininet/wininet.h"

namespace platform::wininet {

namespace {

constexpr unsigned long kRouteUp = 0x0001;       // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;   // RTF_REJECT
constexpr unsigned long kInterfaceUp = 0x1;      // IFF_UP

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool hex(std::string_view s, unsigned long& value) {
  if (s.starts_with("0x")) s.remove_prefix(2);
  const auto number = whole_number<unsigned long, 16>(s);
  if (number) value = *number;
  return number.has_value();
}

bool all_zero(std::string_view s) { return !s.empty() && s.find_first_not_of('0') == std::string_view::npos; }

template <typename LineCheck>
bool any_line(std::string_view text, LineCheck check) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (check(fields(text.substr(0, nl)))) return true;
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return false;
}

}  // namespace

bool has_ipv4_default_route(std::string_view text, const InterfaceUp& up) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  return any_line(text, [&](const std::vector<std::string_view>& f) {
    unsigned long flags = 0;
    return f.size() >= 8 && f[0] != "Iface" && f[0] != "lo" && all_zero(f[1]) && all_zero(f[7]) &&
           hex(f[3], flags) && (flags & kRouteUp) && !(flags & kRouteReject) && up(f[0]);
  });
}

bool has_ipv6_default_route(std::string_view text, const InterfaceUp& up) {
  // dest plen src plen nexthop metric refcnt use flags iface
  return any_line(text, [&](const std::vector<std::string_view>& f) {
    unsigned long flags = 0;
    return f.size() >= 10 && all_zero(f[0]) && all_zero(f[1]) && f[9] != "lo" && hex(f[8], flags) &&
           (flags & kRouteUp) && !(flags & kRouteReject) && up(f[9]);
  });
}

bool interface_is_up(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.starts_with(".")) return false;
  const std::string path = "/sys/class/net/" + std::string(name) + "/flags";
  unsigned long flags = 0;
  std::string text = files::read_file(path).value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return hex(text, flags) && (flags & kInterfaceUp);
}

namespace {

std::function<bool()>& connected_state_source() {
  static std::function<bool()> source;
  return source;
}

}  // namespace

void set_connected_state_source(std::function<bool()> source) { connected_state_source() = std::move(source); }

bool internet_get_connected_state(uint32_t* flags) {
  const std::function<bool()>& source = connected_state_source();
  auto table = [](const char* path) { return files::read_file(path).value_or(""); };
  const bool connected = source ? source()
                                : has_ipv4_default_route(table("/proc/net/route"), interface_is_up) ||
                                      has_ipv6_default_route(table("/proc/net/ipv6_route"), interface_is_up);
  if (flags) *flags = connected ? kConnectionLan : 0;
  return connected;
}

}  // namespace platform::wininet
