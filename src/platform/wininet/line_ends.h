// Line-end conversion of ASCII-mode transfers (TYPE A): the network form of a
// line end is CR LF, the local form LF. Both converters keep state across
// buffers, so a CR LF split between two reads is still one line end.
#pragma once

#include <string>
#include <string_view>

namespace platform::wininet {

// Network to local: every CR LF becomes LF; a CR not followed by LF stays.
class AsciiDecoder {
 public:
  void convert(std::string_view in, std::string& out);
  // Flushes a CR held back at the end of the last buffer.
  void finish(std::string& out);

 private:
  bool pending_cr_ = false;
};

// Local to network: an LF that does not already follow a CR becomes CR LF,
// so a file that already has CR LF line ends is sent unchanged.
class AsciiEncoder {
 public:
  void convert(std::string_view in, std::string& out);

 private:
  bool last_was_cr_ = false;
};

}  // namespace platform::wininet
