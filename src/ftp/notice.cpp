#include "platform/runtime/runtime.h"
#include "ftp/nvo_ftp.h"

namespace ftp {

void show_notice(std::string_view text) { platform::runtime::message_box("提示", text); }

}  // namespace ftp
