// Which links this program follows to a file it reads or writes. A file
// such as Ftp.Dat is named in whatever folder the person shows, and that
// may be a folder everyone can write to: a link someone else put there
// must not lead the program's reads and writes to the person's own files.
// So a link is followed only where the kernel's protected-links rule
// follows it, whether or not that rule is switched on: the link belongs to
// this user or to the owner of its folder, or its folder is not both
// sticky and writable by everyone.
#pragma once

#include <optional>
#include <string>

namespace platform::files {

// Where `path` leads through the links this program follows: `path` itself
// when it is no link or nothing has that name, else the end of its chain
// of links (which need not exist: a new file is made there). nullopt with
// errno EACCES when the chain holds a link that is not followed, ELOOP when
// it is too long, or as lstat set it.
std::optional<std::string> followed_path(const std::string& path);

}  // namespace platform::files
