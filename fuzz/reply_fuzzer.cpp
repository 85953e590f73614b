// The control connection's replies: the reader and the replies whose text
// carries data (PWD, PASV, EPSV, FEAT), on whatever a server may send.
//
// Promises checked: the same replies whatever pieces the bytes come in;
// every reply has a code from 100 to 599 that its first line starts with,
// lines of at most kMaxLine bytes without a line feed, a multi-line reply
// ends on a line with its code; a folder is taken from the first line only;
// ports are never 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/wininet/reply.h"

using namespace platform::wininet;

namespace {

// The replies of a stream fed in pieces of `piece` bytes, as the control
// connection's reads deliver it; stops where read_replies stops.
std::vector<Reply> read_in_pieces(std::string_view bytes, std::size_t piece) {
  std::vector<Reply> replies;
  ReplyReader reader;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    std::string_view chunk = bytes.substr(at, piece);
    while (!chunk.empty()) {
      const std::size_t used = reader.feed(chunk);
      FUZZ_CHECK(used <= chunk.size());
      chunk.remove_prefix(used);
      if (reader.state() == ReplyReader::State::malformed) return replies;
      if (reader.state() == ReplyReader::State::complete) {
        replies.push_back(reader.take());
      } else {
        FUZZ_CHECK(chunk.empty());  // a reader still reading took everything
      }
    }
  }
  return replies;
}

bool starts_with_code(std::string_view line, int code) {
  return line.size() >= 3 && line.substr(0, 3) == std::to_string(code);
}

void check_reply(const Reply& reply) {
  FUZZ_CHECK(reply.code >= 100 && reply.code <= 599);
  FUZZ_CHECK(!reply.lines.empty());
  for (const std::string& line : reply.lines) {
    FUZZ_CHECK(line.size() <= ReplyReader::kMaxLine);
    FUZZ_CHECK(line.find('\n') == std::string::npos);
  }
  FUZZ_CHECK(starts_with_code(reply.lines.front(), reply.code));
  if (reply.lines.size() > 1) FUZZ_CHECK(starts_with_code(reply.lines.back(), reply.code));

  for (const auto& [name, params] : parse_feat_reply(reply)) {
    FUZZ_CHECK(name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
    (void)params;
  }
}

void check_data_replies(std::string_view text) {
  if (auto dir = parse_pwd_reply(text)) FUZZ_CHECK(dir->find('\n') == std::string::npos);
  if (auto port = parse_epsv_reply(text)) FUZZ_CHECK(*port != 0);
  if (auto pasv = parse_pasv_reply(text)) FUZZ_CHECK(pasv->port != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<Reply> whole = read_replies(bytes);
  // The piece size comes from the input, so every split gets tried.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 16;
  const std::vector<Reply> pieces = read_in_pieces(bytes, piece);
  FUZZ_CHECK(pieces.size() == whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    FUZZ_CHECK(pieces[i].code == whole[i].code);
    FUZZ_CHECK(pieces[i].lines == whole[i].lines);
  }

  for (const Reply& reply : whole) {
    check_reply(reply);
    check_data_replies(reply.text());
  }
  check_data_replies(bytes);
  return 0;
}
