// The INI reading rule of the library: a missing file is created empty, and
// a key that is missing gets the caller's default written back and
// returned, so every key the library reads is in the file after its first
// read. The FTP session object (Ftp.Dat) and the dial-up service
// (Phone.Dat) both read through it.
#pragma once

#include <optional>
#include <string>

#include "ini/shared_file.h"
#include "platform/files/folder_lock.h"
#include "platform/profile/profile.h"

namespace ini {

// How a reading shares its file with other processes that read and write
// it at the same moment. Either way, the file afterwards holds what the
// readings leave one after another.
enum class Walk {
  // Reads, and writes back what the rule filled in and what was written:
  // the folder is locked only for that, the file read afresh under the
  // lock and the changes made again on it. A reading that changes nothing
  // takes no lock.
  fills_in,
  // Decides what it writes from what it read (a new entry numbered after
  // the count it read): the folder is locked from the first read to the
  // write, so no one else writes in between.
  decides,
};

// "" (after the box "文件不能被创建，请与管理员联系。") when the missing file
// cannot be created.
std::string read_key(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& default_value);

// Many reads of one file under the rule, and writes of its keys, with the
// file read once and written back once: by finish() or at the end of the
// object's life. What the file holds afterwards is what the same reads and
// writes made key by key leave in it.
//
//   ini::IniReading ini("Ftp.Dat");
//   std::string total = ini.read("Option", "Total", "1");
//   ini.write("Option", "DefaultIndex", "2");
//   // written here
class IniReading {
 public:
  explicit IniReading(std::string file, Walk walk = Walk::fills_in);
  ~IniReading();
  IniReading(const IniReading&) = delete;
  IniReading& operator=(const IniReading&) = delete;

  // The key's value under the reading rule. Until the file exists, every
  // read first tries to create it, and one that cannot shows the box and
  // gives "".
  std::string read(const std::string& section, const std::string& key, const std::string& default_value);
  // Sets a key as the profile writer does; false when the value is refused.
  bool write(const std::string& section, const std::string& key, const std::string& value);
  // Writes what the reads and writes changed, now.
  void finish();
  // Ends the walk without writing anything: the person asked to stop.
  void give_up() { given_up_ = true; }

 private:
  bool open();
  // Reads the file, under the lock when the walk decides.
  void load();
  void take_lock();

  std::string file_;
  Walk walk_;
  std::optional<platform::files::FolderLock> lock_;
  bool given_up_ = false;  // the person asked to stop while it waited: nothing is written
  std::optional<platform::profile::ProfileFile> profile_;
  Changes changes_;
};

}  // namespace ini
