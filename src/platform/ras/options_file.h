// The dial's own pppd options file: the password, never on a command line
// or in the environment.
//
// It lives in a fresh owner-only folder, is owner-only itself, and is given
// to pppd as the last "file" option. The file is watched: the moment pppd
// has read it, pppd has read all its options, so the file can go (and the
// dial has moved on to opening the port and dialling). It is made even for a
// dial without a password, for that signal.
#pragma once

#include <string>
#include <string_view>

namespace platform::ras::detail {

class OptionsFile {
 public:
  OptionsFile() = default;
  ~OptionsFile();
  OptionsFile(OptionsFile&& other) noexcept;
  OptionsFile& operator=(OptionsFile&& other) noexcept;
  OptionsFile(const OptionsFile&) = delete;
  OptionsFile& operator=(const OptionsFile&) = delete;

  // Writes the password option (none for an empty password) into a new file
  // under `temp_folder` (empty: $TMPDIR, else /tmp). False on failure,
  // leaving nothing behind.
  bool create(std::string_view temp_folder, std::string_view password);

  // Removes the file and its folder, and stops watching.
  void remove();

  // True once someone has opened the file for reading and closed it again.
  bool has_been_read();

  const std::string& path() const { return file_; }
  // Readable when has_been_read() may have news; -1 when not watching.
  int watch_fd() const { return watch_fd_; }

 private:
  std::string folder_;
  std::string file_;
  int watch_fd_ = -1;
};

}  // namespace platform::ras::detail
