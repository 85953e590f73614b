#include "ftp/remote_find.h"

#include "platform/wininet/wininet.h"

namespace ftp {

namespace {

win32_find_data from_remote(platform::wininet::FindData&& d) {
  win32_find_data r;
  r.dwfileattributes = d.attributes;
  r.nfilesizehigh = static_cast<uint32_t>(d.size >> 32);
  r.nfilesizelow = static_cast<uint32_t>(d.size);
  r.cfilename = std::move(d.name);
  // Records show times on this machine's clock. An MLSD time is UTC; a LIST
  // time is already a clock reading, so the record shows it as it reads,
  // with no trip through the zone rules and back.
  r.ftlastwritetime = filetime::from(d.last_write_time);
  r.time_is_reading = !d.time_is_utc;
  return r;
}

}  // namespace

uint32_t remote_find_first(uint32_t connection, const std::string& mask, win32_find_data& data) {
  auto result = platform::wininet::ftp_find_first_file(connection, mask);
  if (result.find == 0 || !result.entry) return 0;
  data = from_remote(std::move(*result.entry));
  return result.find;
}

bool remote_find_next(uint32_t find, win32_find_data& data) {
  auto entry = platform::wininet::internet_find_next_file(find);
  if (!entry) return false;
  data = from_remote(std::move(*entry));
  return true;
}

bool remote_find_failed() {
  const auto code = platform::wininet::last_error().code;
  return code != platform::wininet::Error::none && code != platform::wininet::Error::no_more_files;
}

void remote_find_close(uint32_t find) { platform::wininet::internet_close_handle(find); }

}  // namespace ftp
