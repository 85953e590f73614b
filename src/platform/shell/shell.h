// Opening a file with the program associated with its type, as the
// platform's shell does, through the desktop's xdg-open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::shell {

// Results as the platform gives them: above 32 is success.
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kNoAssociation = 31;
inline constexpr uint32_t kStarted = 42;

// The helper programs; tests put stand-ins here so that nothing real opens.
struct Programs {
  std::string opener = "xdg-open";     // given one argument: an absolute path or a mailto: link
  std::string mime_tool = "xdg-mime";  // asked "query filetype FILE" and "query default TYPE"
};
void set_programs(const Programs& programs);
Programs programs();

// Opens a file (Windows-style name, relative to the current directory)
// with its type's default program and returns without waiting for it.
// 2 for a missing file, 3 for a missing folder, 5 when the file cannot be
// looked at, 31 when no program is associated with its type (or none
// can be started); above 32 once the program is started.
uint32_t open_file(std::string_view windows_name);

// Opens a mail-to link ("mailto: someone@example.org", blanks after the
// colon allowed) with the mail program; results as open_file, 2 for text
// that is not a plain mail-to link.
uint32_t open_mail_link(std::string_view link);

}  // namespace platform::shell
