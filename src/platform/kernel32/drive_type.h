// The platform's drive type codes for a drive root such as "C:\".
#pragma once

#include <cstdint>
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

}  // namespace platform::kernel32
