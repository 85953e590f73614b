// The hidden names under which files are built where a folder's file
// system keeps no unnamed files (FUSE: sshfs, ntfs-3g, bindfs), and the
// clearing of the ones whose maker died part-way.
//
// A name tells its maker: ".ftpw-<boot id>-<pid namespace>-<pid>-<random>.part",
// with this machine's boot id (32 hex digits), the inode of the process's
// pid namespace (hex: a process id means something only inside its own
// namespace, and containers on one machine share its boot id), the
// process id and 8 random hex digits; at most 69 bytes, whatever the
// target's name. Where /proc does not tell these, the name is
// ".ftpw-<16 hex>.part", whose maker cannot be told: it is never cleared.
#pragma once

#include <string>

namespace platform::files {

// A new hidden name in `folder` for a file this process builds.
std::string fallback_name(const std::string& folder);

// Removes from `folder` the files named so by processes of this machine
// (and pid namespace) that are gone. A file of another machine, of a live
// process or of unknown maker is never touched.
void remove_abandoned_files(const std::string& folder);

}  // namespace platform::files
