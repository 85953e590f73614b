#include "platform/kernel32/current_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/kernel32/drive_map.h"
#include "platform/kernel32/path_parts.h"

namespace platform::kernel32 {
namespace {

// The Windows form is kept rather than worked out from the native folder
// each time: where two drives map overlapping folders, the drive the user
// chose is the one shown. A change of the drive map forgets it.
struct Current {
  std::mutex mutex;
  std::optional<detail::PathParts> kept;
  uint64_t generation = 0;
};

Current& current() {
  static Current instance;
  return instance;
}

std::optional<detail::PathParts> current_locked(Current& c) {
  uint64_t generation = drive_map_generation();
  if (c.kept && c.generation == generation) return c.kept;
  c.kept.reset();
  std::unique_ptr<char, decltype(&std::free)> native(getcwd(nullptr, 0), &std::free);
  if (!native) return std::nullopt;
  c.kept = detail::from_native(native.get());
  c.generation = generation;
  return c.kept;
}

}  // namespace

namespace detail {
std::optional<PathParts> current_directory_parts() {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  return current_locked(c);
}
}  // namespace detail

std::optional<std::string> get_current_directory() {
  auto parts = detail::current_directory_parts();
  if (!parts) return std::nullopt;
  return detail::windows_text(*parts);
}

bool set_current_directory(std::string_view windows_path) {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  auto parts = detail::resolve(windows_path, [&c] { return current_locked(c); });
  if (!parts) return false;
  auto native = detail::native_text(*parts);
  if (!native || chdir(native->c_str()) != 0) return false;
  c.kept = std::move(parts);
  c.generation = drive_map_generation();
  return true;
}

}  // namespace platform::kernel32
