// The platform's drive type codes for a drive root such as "C:\".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel32 {

inline constexpr uint32_t kDriveUnknown = 0;    // the type cannot be determined
inline constexpr uint32_t kDriveNoRootDir = 1;  // no volume at that root
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdRom = 5;

// 1 for a letter without a mapped folder (or a mapped folder that is
// missing); for a mapped folder the kind of file system it lies on, from
// /proc/mounts: network file systems 4, CD and DVD file systems 5, a
// block device the kernel marks removable 2, anything else 3.
uint32_t get_drive_type(std::string_view root);

// The rules on a mount table, pure for testing. `proc_mounts` is the text of
// /proc/mounts ("source target type options 0 0" a line, blanks in names
// written as octal escapes); `folder` a resolved absolute path. The mount
// that holds the folder is the one with the longest target that is the
// folder or one of its parents, the last listed among equals (a later mount
// covers an earlier one); without one the folder counts as fixed.
// `removable(source)` tells whether the kernel marks a mount's device as
// removable media.
using RemovableDevice = std::function<bool(std::string_view source)>;
uint32_t drive_type_of_folder(std::string_view proc_mounts, std::string_view folder, const RemovableDevice& removable);

// Tests: get_drive_type reads `table` in place of /proc/mounts and asks
// `removable` in place of device_is_removable; nullopt gives back the
// machine's own.
void set_mount_table(std::optional<std::string> table, RemovableDevice removable = nullptr);

// Reads /sys/class/block/<name>/removable of a "/dev/<name>" source, or of
// the disk a partition belongs to.
bool device_is_removable(std::string_view source);

}  // namespace platform::kernel32
