#include "platform/kernel32/native_names.h"

#include <sys/stat.h>

#include "platform/text/text.h"

namespace platform::kernel32::detail {

namespace {

bool is_ascii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::optional<std::string> shown_name(std::string_view native) {
  if (text::is_valid_utf8(native)) return std::string(native);
  auto utf8 = text::gb18030_to_utf8(native);
  if (!utf8 || text::utf8_to_gb18030(*utf8) != native) return std::nullopt;
  return utf8;
}

std::string native_name(const std::string& native_folder, const std::string& name) {
  // ASCII reads the same in both; a name that is there is itself.
  if (is_ascii(name) || exists(joined(native_folder, name))) return name;
  auto bytes = text::utf8_to_gb18030(name);
  if (bytes && *bytes != name && !text::is_valid_utf8(*bytes) && exists(joined(native_folder, *bytes))) return *bytes;
  return name;
}

}  // namespace platform::kernel32::detail
