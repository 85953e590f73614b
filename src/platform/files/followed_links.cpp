/*
 * Walks a chain of symbolic links by hand, so that each link's owner and folder are checked before
 * its text becomes the next path. Only the last component is examined; links among the folders are
 * resolved by the kernel. The result is a path, not an open file, so an opener needs O_NOFOLLOW to
 * refuse a link put there since.
 */
#include "platform/files/followed_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/new_file.h"

namespace platform::files {

namespace {

// As many links in a row as the kernel follows.
constexpr int kMostLinks = 40;

bool may_follow(const struct stat& link, const struct stat& folder) {
  if (link.st_uid == ::geteuid()) return true;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return folder.st_uid == link.st_uid;
}

// The text of the link at `path`, or nullopt.
std::optional<std::string> link_text(const std::string& path, off_t size_hint) {
  std::string text(static_cast<std::size_t>(size_hint > 0 ? size_hint : 256), '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    // readlink cuts a long text silently, so a full buffer counts as cut; the caller's st_size + 1
    // lets an unchanged link fit at once.
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);  // it grew meanwhile
  }
}

}  // namespace

std::optional<std::string> followed_path(const std::string& path) {
  std::string at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno == ENOENT) return at;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return at;
    const std::string folder = folder_of(at);
    struct stat folder_st {};
    if (::stat(folder.c_str(), &folder_st) != 0) return std::nullopt;
    if (!may_follow(st, folder_st)) {
      errno = EACCES;
      return std::nullopt;
    }
    auto target = link_text(at, st.st_size + 1);
    if (!target) return std::nullopt;
    // A relative text counts from the link's folder: /a/b holding c/d gives /a/c/d.
    at = target->front() == '/' ? *target : (folder == "/" ? "" : folder) + "/" + *target;
  }
  errno = ELOOP;
  return std::nullopt;
}

}  // namespace platform::files
