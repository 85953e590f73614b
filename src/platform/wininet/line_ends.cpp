/*
 * Converts line ends a byte at a time, appending to the caller's buffer and carrying one flag
 * about the previous CR into the next call.
 */
#include "platform/wininet/line_ends.h"

namespace platform::wininet {

void AsciiDecoder::convert(std::string_view in, std::string& out) {
  out.reserve(out.size() + in.size() + 1);
  for (char c : in) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        out.push_back('\n');
        continue;
      }
      // The held CR stood alone, and c may be a new one: CR CR LF gives CR LF.
      out.push_back('\r');
    }
    if (c == '\r') {
      pending_cr_ = true;
    } else {
      out.push_back(c);
    }
  }
}

void AsciiDecoder::finish(std::string& out) {
  if (pending_cr_) out.push_back('\r');
  pending_cr_ = false;
}

void AsciiEncoder::convert(std::string_view in, std::string& out) {
  out.reserve(out.size() + in.size() + in.size() / 16);
  for (char c : in) {
    if (c == '\n' && !last_was_cr_) out.push_back('\r');
    out.push_back(c);
    last_was_cr_ = c == '\r';
  }
}

}  // namespace platform::wininet
