// The drive-type rules on a mount table given as text, and the same table
// injected for the letters of a drive map.
#include "platform/kernel32/drive_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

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

// The real path of a folder, as the mount table names it.
std::string real_path(const std::string& folder) {
  char* real = realpath(folder.c_str(), nullptr);
  std::string out = real ? real : "";
  free(real);
  return out;
}

// Each letter is mapped to a folder that the injected mount table puts on a
// file system of its own; the letter gets that file system's type, also
// through a link and whichever way its root is written.
TEST(DriveType, AMappedLetterGetsTheTypeOfTheFolderItIsMappedTo) {
  TempFolder tmp;
  for (const char* folder : {"c/work", "c/net/deep", "c/cd", "c/usb stick"}) tmp.make_folder(folder);
  std::filesystem::create_directory_symlink(tmp / "c/net", tmp / "c/to-net");
  const std::string c = real_path(tmp / "c");
  ASSERT_FALSE(c.empty());
  ASSERT_EQ(c.find_first_of(" \t\\"), std::string::npos) << "the table below writes the folder unescaped";
  set_mount_table("/dev/sda1 / ext4 rw 0 0\n"
                  "/dev/sda2 " + c + " xfs rw 0 0\n"
                  "server:/export " + c + "/net nfs4 rw 0 0\n"
                  "/dev/sr0 " + c + "/cd iso9660 ro 0 0\n"
                  "/dev/sdb1 " + c + "/usb\\040stick vfat rw 0 0\n",
                  only_sdb_is_removable);
  set_drive_map({{'C', c}, {'W', c + "/work"}, {'N', c + "/net/deep"}, {'L', c + "/to-net"}, {'D', c + "/cd"},
                 {'U', c + "/usb stick"}});
  struct Case {
    const char* root;
    uint32_t type;
  } cases[] = {
      {"C:\\", kDriveFixed},
      {"c:", kDriveFixed},
      {"C:/", kDriveFixed},
      {"W:\\", kDriveFixed},  // a folder on C's file system
      {"N:\\", kDriveRemote},
      {"L:\\", kDriveRemote},  // through a link
      {"D:\\", kDriveCdRom},
      {"U:\\", kDriveRemovable},
  };
  for (const Case& k : cases) EXPECT_EQ(get_drive_type(k.root), k.type) << k.root;
  set_drive_map({});
  set_mount_table(std::nullopt);
}

}  // namespace
