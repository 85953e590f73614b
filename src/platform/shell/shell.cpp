#include "platform/shell/shell.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "platform/kernel32/paths.h"
#include "platform/shell/process.h"
#include "platform/text/text.h"

namespace platform::shell {
namespace {

using namespace std::chrono_literals;
constexpr auto kQueryLimit = 10s;

std::mutex& programs_mutex() {
  static std::mutex instance;
  return instance;
}

Programs& current_programs() {
  static Programs instance;
  return instance;
}

// A MIME type as xdg-mime prints it: "type/subtype", nothing else.
bool looks_like_mime_type(std::string_view s) {
  auto slash = s.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == s.size()) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

std::string first_line(const std::string& output) {
  std::string line = output.substr(0, output.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Whether a program is set as the default for a MIME type.
bool has_default_program(const std::string& mime_tool, const std::string& mime_type) {
  if (!looks_like_mime_type(mime_type)) return false;
  auto answer = detail::run_for_output(mime_tool, {"query", "default", mime_type}, kQueryLimit);
  return answer && !first_line(*answer).empty();
}

uint32_t start_opener(const std::string& opener, const std::string& argument) {
  auto program = detail::find_program(opener);
  if (!program || !detail::launch(*program, {argument})) return kNoAssociation;
  return kStarted;
}

}  // namespace

void set_programs(const Programs& programs) {
  std::lock_guard lock(programs_mutex());
  current_programs() = programs;
}

Programs programs() {
  std::lock_guard lock(programs_mutex());
  return current_programs();
}

uint32_t open_file(std::string_view windows_name) {
  auto native = kernel32::native_path(windows_name);
  if (!native) return kFileNotFound;
  struct stat st {};
  if (stat(native->c_str(), &st) != 0) {
    if (errno == ENOENT) {
      auto slash = native->find_last_of('/');
      std::string folder = slash == 0 ? "/" : native->substr(0, slash);
      struct stat folder_st {};
      return stat(folder.c_str(), &folder_st) == 0 ? kFileNotFound : kPathNotFound;
    }
    return errno == ENOTDIR ? kPathNotFound : kAccessDenied;
  }

  // The drive map only holds absolute folders, so the path starts with
  // "/" and cannot be taken for an option by either program.
  Programs p = programs();
  auto mime_tool = detail::find_program(p.mime_tool);
  if (!mime_tool) return kNoAssociation;
  auto type = detail::run_for_output(*mime_tool, {"query", "filetype", *native}, kQueryLimit);
  if (!type || !has_default_program(*mime_tool, first_line(*type))) return kNoAssociation;
  return start_opener(p.opener, *native);
}

uint32_t open_mail_link(std::string_view link) {
  std::string trimmed = text::trim_blanks(link);
  if (text::lower(text::left(trimmed, 7)) != "mailto:") return kFileNotFound;
  std::string address = text::trim_left_blanks(trimmed.substr(7));
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return kFileNotFound;
  if (address.empty()) return kFileNotFound;

  Programs p = programs();
  auto mime_tool = detail::find_program(p.mime_tool);
  if (!mime_tool || !has_default_program(*mime_tool, "x-scheme-handler/mailto")) return kNoAssociation;
  return start_opener(p.opener, "mailto:" + address);
}

}  // namespace platform::shell
