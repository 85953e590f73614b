// FTP replies: reading them from the control connection's byte stream and
// reading the few replies whose text carries data (PWD, PASV, EPSV, FEAT).
// Pure functions and a pure incremental reader; no I/O here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::wininet {

struct Reply {
  int code = 0;                    // 100 to 599
  std::vector<std::string> lines;  // every line as received, without its line end

  int kind() const { return code / 100; }  // 1 preliminary ... 5 permanent failure
  // The lines joined by "\n": what a person is shown of the server's answer.
  std::string text() const;
};

// Reads replies, single-line ("200 OK") or multi-line (RFC 959: "211-..." up
// to a line that starts with the same code and a blank), from bytes fed in
// any pieces. Lines end with CR LF or a bare LF. A reply that does not start
// with a code, a line longer than kMaxLine or a reply longer than kMaxReply
// makes the reader fail for good: the stream can no longer be trusted.
class ReplyReader {
 public:
  static constexpr std::size_t kMaxLine = 16 * 1024;
  static constexpr std::size_t kMaxReply = 256 * 1024;

  enum class State { reading, complete, malformed };

  // Takes bytes until a reply is complete (or the reader fails); returns how
  // many it took, so the rest can be fed again after take().
  std::size_t feed(std::string_view bytes);
  State state() const { return state_; }
  // The completed reply; the reader starts on the next one.
  Reply take();

 private:
  void end_line();

  State state_ = State::reading;
  std::string line_;
  Reply reply_;
  std::size_t reply_bytes_ = 0;
};

// All complete replies in a text, for tests and fuzzing; stops at the first
// malformed or incomplete one.
std::vector<Reply> read_replies(std::string_view bytes);

// The folder of a 257 reply: the text between the first quote and the quote
// that closes it, a doubled quote standing for one. A reply without quotes
// gives its first word when that starts with "/". nullopt otherwise.
std::optional<std::string> parse_pwd_reply(std::string_view text);

// The port of a 229 reply "(|||port|)" (any printable delimiter).
std::optional<uint16_t> parse_epsv_reply(std::string_view text);

// The address and port of a 227 reply "h1,h2,h3,h4,p1,p2" (parentheses optional).
struct PasvReply {
  std::array<uint8_t, 4> address{};
  uint16_t port = 0;
};
std::optional<PasvReply> parse_pasv_reply(std::string_view text);

// The size a transfer's preliminary reply announces, as many servers give
// it: "150 Opening BINARY mode data connection for f (1234 bytes)." The
// digits right after a "(" and right before " bytes"; nullopt for any other
// text.
std::optional<uint64_t> parse_announced_size(std::string_view text);

// The features of a 211 FEAT reply: upper-case feature name to its
// parameters ("MLST" -> "type*;size*;modify*;"). Empty for any other reply.
std::map<std::string, std::string> parse_feat_reply(const Reply& reply);

}  // namespace platform::wininet
