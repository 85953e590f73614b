// The dial's own pppd options: the password, never on a command line, in
// the environment or on disk.
//
// They travel through a pipe that pppd inherits as descriptor 3 and reads
// as the last "file" option, /dev/fd/3. The whole text is in the pipe
// before pppd starts, and the pipe's write end is closed, so pppd reads it
// to its end at its own pace; whatever happens to us meanwhile, nothing is
// left behind but a pipe that goes with pppd. We keep a read end of our
// own only to see when pppd has read everything: it has then read all its
// options and goes on to open the port and dial. The pipe is made even for
// a dial without a password, for that signal.
#pragma once

#include <string_view>

namespace platform::ras::detail {

// The descriptor pppd finds its options on, and the path it opens them by.
inline constexpr int kOptionsDescriptor = 3;
inline constexpr const char* kOptionsPath = "/dev/fd/3";

class OptionsPipe {
 public:
  OptionsPipe() = default;
  ~OptionsPipe();
  OptionsPipe(OptionsPipe&& other) noexcept;
  OptionsPipe& operator=(OptionsPipe&& other) noexcept;
  OptionsPipe(const OptionsPipe&) = delete;
  OptionsPipe& operator=(const OptionsPipe&) = delete;

  // Fills a new pipe with the password option (none for an empty password)
  // and closes its write end. False on failure, leaving nothing behind.
  bool create(std::string_view password);

  // The read end, to hand to pppd; -1 when there is none.
  int read_fd() const { return read_fd_; }

  // True once everything in the pipe has been read.
  bool has_been_read() const;

  // Lets go of our read end (and with it the text, once pppd has let go too).
  void release();

 private:
  int read_fd_ = -1;
};

}  // namespace platform::ras::detail
