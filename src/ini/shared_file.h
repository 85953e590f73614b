// An INI file that other programs (other windows of the host, each in its
// own process) read and write at the same time: the lock of its folder for
// a walk over it, and the changes of a reading, made again on the file as
// it stands under that lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/folder_lock.h"
#include "platform/profile/profile.h"

namespace ini {

// The lock of the folder of `file` (a name as the windows give it), waited
// for as long as a server's reply is; nullopt when it was not had by then
// (the walk then goes on without it), or with errno ECANCELED when the
// person asked to stop meanwhile (the walk then writes nothing).
std::optional<platform::files::FolderLock> lock_folder_of(const std::string& file);

// What a reading changed in its file, in order.
class Changes {
 public:
  // A missing key given the default of the reading rule.
  void fill_in(const std::string& section, const std::string& key, const std::string& value);
  // A key written.
  void write(const std::string& section, const std::string& key, const std::string& value);
  bool empty() const { return changes_.empty(); }
  void clear() { changes_.clear(); }

  // Makes the changes again on `file`, read afresh: a key filled in that
  // someone has written since keeps their value, as it would have had
  // their write come after the reading.
  void make_on(platform::profile::ProfileFile& file) const;

 private:
  struct Change {
    bool fill_in;
    std::string section, key, value;
  };
  std::vector<Change> changes_;
};

// The value a profile read gives when the key (or section, or file) is
// missing.
inline constexpr const char* kMissingValue = "Tarvo_Value";

}  // namespace ini
