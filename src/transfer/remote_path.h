// The remote folder as the transfer windows track it: the path text of
// sle_remotedir and its depth il_dir.
#pragma once

#include <cstdint>
#include <string_view>

namespace transfer {

// The depth of a remote folder path: 1 at the root ("/" or empty), else the
// number of its fields cut at "/", the empty field before a leading slash
// included: "/pub" is 2, "/pub/soft" is 3.
int32_t remote_depth(std::string_view path);

}  // namespace transfer
