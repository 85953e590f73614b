#include "platform/settings/settings_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/profile/profile.h"
#include "platform/text/text.h"

namespace platform::settings {
namespace {

struct Override {
  std::string section, key, value;
};

struct State {
  std::mutex mutex;
  std::string chosen_file;
  std::vector<Override> overrides;
};

State& state() {
  static State instance;
  return instance;
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string home_folder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

bool same(std::string_view a, std::string_view b) { return text::lower(text::trim_blanks(a)) == text::lower(text::trim_blanks(b)); }

std::optional<std::string> override_of(std::string_view section, std::string_view key) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.overrides.rbegin(); it != s.overrides.rend(); ++it)
    if (same(it->section, section) && same(it->key, key)) return it->value;
  return std::nullopt;
}

// Creates the missing folders on the way to `file`, for the owner only.
bool make_folders_for(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string file_path() {
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.chosen_file.empty()) return s.chosen_file;
  }
  std::string explicit_file = environment("FTPWIN_SETTINGS");
  if (!explicit_file.empty()) {
    if (explicit_file.front() == '/') return explicit_file;
    // Relative to where the program was started, which the windows'
    // folder changes do not move.
    std::string started_in = environment("PWD");
    return started_in.empty() ? "" : started_in + "/" + explicit_file;
  }
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    std::string home = home_folder();
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/ftpwin/settings.ini";
}

void use_file(const std::string& native_path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.chosen_file = native_path;
}

void set_override(std::string_view section, std::string_view key, std::string_view value) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.overrides.push_back({std::string(section), std::string(key), std::string(value)});
}

void clear_overrides() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.overrides.clear();
}

std::string value(std::string_view section, std::string_view key, std::string_view default_value) {
  if (auto o = override_of(section, key)) return *o;
  std::string file = file_path();
  if (file.empty()) return std::string(default_value);
  return profile::get_native_profile_string(file, section, key, default_value);
}

std::vector<std::pair<std::string, std::string>> section(std::string_view name) {
  std::string file = file_path();
  std::vector<std::pair<std::string, std::string>> entries;
  if (!file.empty()) entries = profile::native_profile_section(file, name);
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& o : s.overrides) {
    if (!same(o.section, name)) continue;
    bool replaced = false;
    for (auto& [key, value] : entries)
      if (same(key, o.key)) {
        value = o.value;
        replaced = true;
      }
    if (!replaced) entries.emplace_back(o.key, o.value);
  }
  return entries;
}

bool store(std::string_view section, std::string_view key, std::string_view value) {
  std::string file = file_path();
  if (file.empty() || file.front() != '/' || !make_folders_for(file)) return false;
  return profile::set_native_profile_string(file, section, key, value);
}

}  // namespace platform::settings
