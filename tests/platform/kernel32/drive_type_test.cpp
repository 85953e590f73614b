// The drive-type rules on a mount table given as text, and the real
// machine's table read through a mapped letter.
#include "platform/kernel32/drive_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/kernel32/kernel32.h"
#include "temp_folder.h"

using namespace platform::kernel32;

namespace {

// As /proc/mounts writes it.
const char* const kMounts =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "tmpfs /tmp tmpfs rw,nosuid 0 0\n"
    "server:/export /mnt/nfs nfs4 rw,vers=4.2 0 0\n"
    "/dev/sda3 /mnt/nfs/local ext4 rw 0 0\n"
    "//host/share /mnt/smb cifs rw 0 0\n"
    "alice@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
    "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
    "/dev/sr1 /media/dvd udf ro 0 0\n"
    "/dev/sdb1 /media/usb vfat rw 0 0\n"
    "/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
    "/dev/sr0 /media/disc iso9660 ro 0 0\n"
    "server:/disc /media/disc nfs rw 0 0\n"
    "a line that is not a mount\n";

bool only_sdb_is_removable(std::string_view source) { return source.starts_with("/dev/sdb"); }

TEST(DriveType, RulesOnAMountTable) {
  struct Case {
    const char* folder;
    uint32_t type;
  } cases[] = {
      {"/", kDriveFixed},
      {"/home/alice", kDriveFixed},          // only "/" holds it
      {"/tmp/x", kDriveFixed},               // tmpfs: not network, CD or removable
      {"/mnt/nfs", kDriveRemote},            // the mount's own folder
      {"/mnt/nfs/deep/down", kDriveRemote},
      {"/mnt/nfs/local/x", kDriveFixed},     // the longer target wins
      {"/mnt/nfsdata", kDriveFixed},         // a longer name, not a folder of /mnt/nfs
      {"/mnt/smb/a", kDriveRemote},
      {"/mnt/ssh", kDriveRemote},            // a FUSE network file system
      {"/media/cdrom/sub", kDriveCdRom},
      {"/media/cdromx", kDriveFixed},
      {"/media/dvd", kDriveCdRom},
      {"/media/usb/photos", kDriveRemovable},
      {"/media/my stick/photos", kDriveRemovable},  // "\040" is a blank
      {"/media/disc", kDriveRemote},         // mounted over the CD: the later mount counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drive_type_of_folder(kMounts, c.folder, only_sdb_is_removable), c.type) << c.folder;
  }
  EXPECT_EQ(drive_type_of_folder("", "/media/usb", only_sdb_is_removable), kDriveFixed) << "no table";
  EXPECT_EQ(drive_type_of_folder(kMounts, "/media/usb", nullptr), kDriveFixed) << "no removable check";
}

std::string proc_mounts() {
  std::ifstream in("/proc/mounts");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DriveType, AMappedLetterGetsTheTypeOfTheFolderItIsMappedTo) {
  TempFolder tmp;
  const std::string c = tmp.make_folder("c");
  tmp.make_folder("c/work");
  set_drive_map({{'C', c}, {'W', c + "/work"}});
  char* real = realpath(c.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const uint32_t expected = drive_type_of_folder(proc_mounts(), real, device_is_removable);
  free(real);
  for (const char* root : {"C:\\", "c:", "C:/", "W:\\"}) EXPECT_EQ(get_drive_type(root), expected) << root;
  set_drive_map({});
}

}  // namespace
