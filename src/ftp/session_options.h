// The FTP layer's options, taken from the host program's settings.
#pragma once

#include <cstdint>

#include "platform/wininet/wininet.h"

namespace ftp {

platform::wininet::Options session_options();
// The connect flags: passive data connections only where a setting asks.
uint32_t connect_flags();

}  // namespace ftp
