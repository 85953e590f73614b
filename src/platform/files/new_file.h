// Files written whole and then given their name, so that no one ever sees
// half of one: an INI file rewritten, the protection key created, a
// download. The file is built without a name in its folder (an unnamed
// file where the file system allows it, so nothing is left behind when the
// program or the machine stops part-way) and takes its name only at the
// end, either in the place of what had that name or only if nothing had.
//
//   auto file = NewFile::create("/home/me", Content::person_data);
//   if (file && file->write(bytes) && file->commit("/home/me/Ftp.Dat", Naming::replace)) ...
//
// Failures return false or nullopt with errno set; a file never committed
// leaves nothing behind (on a file system without unnamed files, nothing
// unless the program dies first: then a short hidden ".ftpw-*.part").
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// What the file holds, which decides how hard its writing works to outlast
// a crash of the machine (see flushes_to_disk in new_file.cpp).
enum class Content {
  person_data,  // INI files, the key file: the person's own data, held nowhere else
  refetchable,  // a download: the server still has it
};

// How commit gives the name.
enum class Naming {
  replace,        // takes the place of a file that has the name
  keep_existing,  // fails with EEXIST when anything has the name, atomically
};

class NewFile {
 public:
  // A new, empty file in `folder`, opened for writing, with `mode` (less
  // the umask) once it is named.
  static std::optional<NewFile> create(const std::string& folder, Content content, mode_t mode = 0666);

  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  ~NewFile();  // an uncommitted file is thrown away

  int fd() const { return fd_; }
  // Writes all of `bytes`; false with errno set (ENOSPC for a short write).
  bool write(std::string_view bytes);
  // Names the file `path`, which must lie in the folder it was created in,
  // and closes it. False with errno set; the file is thrown away then,
  // unless it had taken the name already (only its close failed): the name
  // is left as it is.
  bool commit(const std::string& path, Naming naming);

 private:
  NewFile(std::string folder, int fd, std::string temp_name, Content content);
  // Links the unnamed file under `name`; errno EEXIST when that is taken.
  bool link_as(const std::string& name) const;
  // Moves the file from a temporary name onto `path`, as `naming` says.
  bool move_onto(const std::string& temp, const std::string& path, Naming naming) const;
  void flush_folder() const;

  std::string folder_;
  int fd_ = -1;
  std::string temp_name_;  // "" while the file has no name
  Content content_;
};

// The whole file at once: create, write, commit.
bool write_whole_file(const std::string& path, std::string_view bytes, Content content, Naming naming,
                      mode_t mode = 0666);

// The folder part of a native path ("." for a bare name).
std::string folder_of(const std::string& path);

namespace test_hooks {
// Makes create() behave as on a file system without unnamed files, to
// test that way; true again restores the normal behaviour.
void use_unnamed_files(bool use);
}  // namespace test_hooks

}  // namespace platform::files
