#include "platform/wininet/reply.h"

#include <charconv>

#include "platform/wininet/whole_number.h"

namespace platform::wininet {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The code of a reply's first line, or 0 when the line does not start with one.
int leading_code(std::string_view line) {
  if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || !is_digit(line[2])) return 0;
  if (line[0] < '1' || line[0] > '5') return 0;
  if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return 0;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::string Reply::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out += lines[i];
  }
  return out;
}

std::size_t ReplyReader::feed(std::string_view bytes) {
  std::size_t used = 0;
  while (used < bytes.size() && state_ == State::reading) {
    const char c = bytes[used++];
    if (++reply_bytes_ > kMaxReply) {
      state_ = State::malformed;
      break;
    }
    if (c == '\n') {
      end_line();
    } else if (line_.size() >= kMaxLine) {
      state_ = State::malformed;
    } else {
      line_.push_back(c);
    }
  }
  return used;
}

void ReplyReader::end_line() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  std::string line = std::move(line_);
  line_.clear();
  if (reply_.lines.empty()) {
    // Blank lines between replies carry nothing; some servers send them.
    if (line.empty()) {
      reply_bytes_ = 0;
      return;
    }
    const int code = leading_code(line);
    if (code == 0) {
      state_ = State::malformed;
      return;
    }
    reply_.code = code;
    const bool more = line.size() > 3 && line[3] == '-';
    reply_.lines.push_back(std::move(line));
    if (!more) state_ = State::complete;
    return;
  }
  // Inside a multi-line reply only "<same code> " or the bare code ends it.
  const bool last = line.size() >= 3 && leading_code(line) == reply_.code && (line.size() == 3 || line[3] == ' ');
  reply_.lines.push_back(std::move(line));
  if (last) state_ = State::complete;
}

Reply ReplyReader::take() {
  Reply out = std::move(reply_);
  reply_ = Reply{};
  line_.clear();
  reply_bytes_ = 0;
  state_ = State::reading;
  return out;
}

std::vector<Reply> read_replies(std::string_view bytes) {
  std::vector<Reply> out;
  ReplyReader reader;
  while (!bytes.empty()) {
    bytes.remove_prefix(reader.feed(bytes));
    if (reader.state() != ReplyReader::State::complete) break;
    out.push_back(reader.take());
  }
  return out;
}

std::optional<std::string> parse_pwd_reply(std::string_view text) {
  const std::size_t nl = text.find('\n');
  std::string_view line = text.substr(0, nl);
  if (line.size() >= 4 && leading_code(line) != 0) line.remove_prefix(4);
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) {
    // Some servers answer 257 /path is the current directory.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos || line[start] != '/') return std::nullopt;
    const std::size_t end = line.find(' ', start);
    return std::string(line.substr(start, end == std::string_view::npos ? line.npos : end - start));
  }
  std::string dir;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      dir.push_back(line[i]);
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      dir.push_back('"');
      ++i;
    } else {
      return dir;
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<uint16_t> parse_epsv_reply(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || open + 6 > text.size()) return std::nullopt;
  const char d = text[open + 1];
  if (d < 33 || d > 126 || is_digit(d) || text[open + 2] != d || text[open + 3] != d) return std::nullopt;
  const std::size_t start = open + 4;
  const std::size_t end = text.find(d, start);
  if (end == std::string_view::npos || end == start || end + 1 >= text.size() || text[end + 1] != ')') {
    return std::nullopt;
  }
  const auto port = whole_number<unsigned>(text.substr(start, end - start));
  if (!port || *port == 0 || *port > 65535) return std::nullopt;
  return static_cast<uint16_t>(*port);
}

std::optional<uint64_t> parse_announced_size(std::string_view text) {
  const std::size_t bytes = text.find(" bytes");
  if (bytes == std::string_view::npos) return std::nullopt;
  const std::size_t open = text.rfind('(', bytes);
  if (open == std::string_view::npos) return std::nullopt;
  return whole_number<uint64_t>(text.substr(open + 1, bytes - open - 1));
}

std::optional<PasvReply> parse_pasv_reply(std::string_view text) {
  if (text.size() > 4 && leading_code(text.substr(0, 4)) != 0) text.remove_prefix(4);
  // The first run of six comma-separated numbers anywhere in the text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_digit(text[i]) || (i > 0 && is_digit(text[i - 1]))) continue;
    unsigned v[6];
    std::size_t pos = i;
    int n = 0;
    for (; n < 6; ++n) {
      if (n > 0) {
        if (pos >= text.size() || text[pos] != ',') break;
        ++pos;
      }
      auto [p, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), v[n]);
      if (ec != std::errc() || v[n] > 255 || p - (text.data() + pos) > 3) break;
      pos = static_cast<std::size_t>(p - text.data());
    }
    if (n == 6) {
      PasvReply r;
      for (int k = 0; k < 4; ++k) r.address[k] = static_cast<uint8_t>(v[k]);
      r.port = static_cast<uint16_t>(v[4] * 256 + v[5]);
      if (r.port == 0) return std::nullopt;
      return r;
    }
  }
  return std::nullopt;
}

std::map<std::string, std::string> parse_feat_reply(const Reply& reply) {
  std::map<std::string, std::string> features;
  if (reply.code != 211) return features;
  for (std::size_t i = 1; i + 1 < reply.lines.size(); ++i) {
    std::string_view line = reply.lines[i];
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos || start == 0) continue;  // feature lines start with a blank
    line.remove_prefix(start);
    const std::size_t space = line.find(' ');
    std::string name = upper_ascii(line.substr(0, space));
    std::string params = space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
    features.emplace(std::move(name), std::move(params));
  }
  return features;
}

}  // namespace platform::wininet
