// Inside kernel32: the names of native folder entries as the windows see
// them. Names are UTF-8 inside the program; a name written by an older
// program in the Chinese code page (GBK bytes) is shown in its GB18030
// reading and found again by those bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel32::detail {

// The name an entry shows under: its bytes when they are UTF-8, else their
// GB18030 reading when that reading gives back exactly these bytes. Nullopt
// for a name that reads neither way.
std::optional<std::string> shown_name(std::string_view native);

// The entry of `native_folder` that the shown name `name` stands for: the
// name itself, unless the folder has no entry of that name but has one
// whose bytes are the name's GB18030 form.
std::string native_name(const std::string& native_folder, const std::string& name);

}  // namespace platform::kernel32::detail
