#include "platform/kernel32/drive_type.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/files/read_file.h"
#include "platform/kernel32/paths.h"

namespace platform::kernel32 {
namespace {

struct Mount {
  std::string source;
  std::string target;
  std::string type;
};

// /proc/mounts writes blanks and a few other bytes as octal escapes.
std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      auto octal = field.substr(i + 1, 3);
      if (octal.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(octal, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool under(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

// The mount that holds `path`: the one with the longest target, the last
// one listed when several share it.
std::optional<Mount> mount_of(std::string_view proc_mounts, const std::string& path) {
  std::optional<Mount> best;
  std::istringstream mounts{std::string(proc_mounts)};
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    Mount m;
    if (!(fields >> m.source >> m.target >> m.type)) continue;
    m.source = unescape(m.source);
    m.target = unescape(m.target);
    if (!under(path, m.target)) continue;
    if (!best || m.target.size() >= best->target.size()) best = m;
  }
  return best;
}

bool read_flag(const std::string& file) {
  std::ifstream in(file);
  int value = 0;
  return in >> value && value == 1;
}

uint32_t type_of_file_system(const Mount& m, const RemovableDevice& removable) {
  static const std::set<std::string> network = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
      "fuse.sshfs", "sshfs", "fuse.glusterfs", "fuse.davfs2", "davfs", "fuse.rclone"};
  static const std::set<std::string> optical = {"iso9660", "udf"};
  if (network.count(m.type)) return kDriveRemote;
  if (optical.count(m.type)) return kDriveCdRom;
  if (removable && removable(m.source)) return kDriveRemovable;
  return kDriveFixed;
}

bool is_drive_root(std::string_view root) {
  if (root.size() < 2 || root.size() > 3 || root[1] != ':') return false;
  char c = root[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return root.size() == 2 || root[2] == '\\' || root[2] == '/';
}

std::mutex injected_mutex;
std::optional<std::string> injected_table;
RemovableDevice injected_removable;

}  // namespace

void set_mount_table(std::optional<std::string> table, RemovableDevice removable) {
  std::lock_guard lock(injected_mutex);
  injected_table = std::move(table);
  injected_removable = injected_table ? std::move(removable) : nullptr;
}

uint32_t get_drive_type(std::string_view root) {
  // "C:" alone would mean the current directory on C:; a type is asked of
  // the root.
  std::string path = is_drive_root(root) ? std::string{root[0], ':', '\\'} : std::string(root);
  auto native = native_path(path);
  if (!native) return kDriveNoRootDir;
  struct stat st {};
  if (stat(native->c_str(), &st) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? kDriveNoRootDir : kDriveUnknown;
  if (!S_ISDIR(st.st_mode)) return kDriveNoRootDir;

  std::string real = *native;
  if (char* resolved = realpath(native->c_str(), nullptr)) {
    real = resolved;
    std::free(resolved);
  }
  {
    std::lock_guard lock(injected_mutex);
    if (injected_table) return drive_type_of_folder(*injected_table, real, injected_removable);
  }
  return drive_type_of_folder(files::read_file("/proc/mounts").value_or(""), real, device_is_removable);
}

uint32_t drive_type_of_folder(std::string_view proc_mounts, std::string_view folder, const RemovableDevice& removable) {
  auto m = mount_of(proc_mounts, std::string(folder));
  return m ? type_of_file_system(*m, removable) : kDriveFixed;
}

// The kernel marks removable media on the disk, whose folder is the
// parent of a partition's folder in /sys/class/block.
bool device_is_removable(std::string_view source) {
  if (!source.starts_with("/dev/")) return false;
  std::string name(source.substr(source.find_last_of('/') + 1));
  std::string folder = "/sys/class/block/" + name;
  return read_flag(folder + "/removable") || read_flag(folder + "/../removable");
}

}  // namespace platform::kernel32
