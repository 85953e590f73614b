#include "ftp/session_options.h"

#include "platform/settings/settings.h"

namespace ftp {

platform::wininet::Options session_options() {
  namespace s = platform::settings;
  platform::wininet::Options o;
  o.connect_timeout = std::chrono::seconds(s::connect_timeout_seconds());
  o.reply_timeout = std::chrono::seconds(s::reply_timeout_seconds());
  o.data_timeout = std::chrono::seconds(s::data_timeout_seconds());
  o.passive = s::passive_mode();
  o.code_page = s::server_code_page();
  return o;
}

uint32_t connect_flags() { return platform::settings::passive_mode() ? platform::wininet::kFlagPassive : 0; }

}  // namespace ftp
