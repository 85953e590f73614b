// Small helpers for the client tests: short time-outs, a connected session
// that closes itself, and the command log with PORT/EPRT addresses blanked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wininet/wininet.h"

namespace wininet_test {

using namespace platform::wininet;

inline Options quick_options() {
  Options o;
  o.connect_timeout = std::chrono::milliseconds(3000);
  o.reply_timeout = std::chrono::milliseconds(3000);
  o.data_timeout = std::chrono::milliseconds(3000);
  return o;
}

// A session and one connection, both closed at the end of the test.
struct Connection {
  Handle session = 0;
  Handle connection = 0;

  Connection(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
             Options options = quick_options(), uint32_t flags = 0) {
    session = internet_open("FTP Control", kOpenTypeDirect, 0, options);
    connection = internet_connect(session, host, port, user, password, kServiceFtp, flags);
  }
  ~Connection() {
    if (session) internet_close_handle(session);
  }
  operator Handle() const { return connection; }
};

// "PORT 127,0,0,1,200,10" -> "PORT", "EPRT |2|::1|5000|" -> "EPRT": the
// address and port change from run to run.
inline std::vector<std::string> without_addresses(std::vector<std::string> commands) {
  for (std::string& c : commands) {
    if (c.rfind("PORT ", 0) == 0 || c.rfind("EPRT ", 0) == 0) c = c.substr(0, 4);
  }
  return commands;
}

// Every name of a search, in order.
inline std::vector<FindData> list_all(Handle connection, std::optional<std::string_view> mask = std::nullopt) {
  std::vector<FindData> out;
  FindFirstResult first = ftp_find_first_file(connection, mask);
  if (!first.find) return out;
  out.push_back(*first.entry);
  while (auto next = internet_find_next_file(first.find)) out.push_back(*next);
  internet_close_handle(first.find);
  return out;
}

inline const FindData* entry_named(const std::vector<FindData>& entries, const std::string& name) {
  for (const FindData& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace wininet_test
