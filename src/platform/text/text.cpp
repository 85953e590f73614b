#include "platform/text/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <charconv>
#include <limits>

#include "platform/text/gb18030_pairs.h"

namespace platform::text {

std::string trim_left_blanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string trim_right_blanks(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string trim_blanks(std::string_view s) { return trim_right_blanks(trim_left_blanks(s)); }

std::string_view trim_spaces_and_tabs(std::string_view s) {
  while (!s.empty() && is_space_or_tab(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space_or_tab(s.back())) s.remove_suffix(1);
  return s;
}

namespace {

std::optional<int64_t> parse_signed(std::string_view s) {
  std::string t = trim_blanks(s);
  std::string_view v = t;
  if (v.empty()) return std::nullopt;
  bool negative = false;
  if (v.front() == '+' || v.front() == '-') {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  int64_t result = static_cast<int64_t>(value);
  return negative ? -result : result;
}

template <typename T>
T to_ranged(std::string_view s) {
  auto v = parse_signed(s);
  if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return 0;
  return static_cast<T>(*v);
}

}  // namespace

int16_t to_integer(std::string_view s) { return to_ranged<int16_t>(s); }
int32_t to_long(std::string_view s) { return to_ranged<int32_t>(s); }
int64_t to_longlong(std::string_view s) { return to_ranged<int64_t>(s); }
bool is_number(std::string_view s) { return parse_signed(s).has_value(); }

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

int64_t pos(std::string_view s, std::string_view search, int64_t start) {
  if (start < 1 || search.empty()) return 0;
  if (static_cast<uint64_t>(start - 1) > s.size()) return 0;
  auto p = s.find(search, static_cast<std::size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

std::string mid(std::string_view s, int64_t start, int64_t length) {
  if (start < 1 || static_cast<uint64_t>(start) > s.size() || length == 0) return {};
  std::size_t from = static_cast<std::size_t>(start - 1);
  if (length < 0) return std::string(s.substr(from));
  return std::string(s.substr(from, static_cast<std::size_t>(length)));
}

std::string left(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string right(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  std::size_t k = static_cast<std::size_t>(n);
  if (k >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - k));
}

bool is_valid_date(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int limit = days[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= limit;
}

void append_datetime(std::string& out, const DateTime& dt) {
  // The usual case by hand: a listing writes one of these for every entry.
  const auto in = [](int v, int low, int high) { return v >= low && v <= high; };
  if (in(dt.year, 0, 9999) && in(dt.month, 0, 99) && in(dt.day, 0, 99) && in(dt.hour, 0, 99) &&
      in(dt.minute, 0, 99) && in(dt.second, 0, 99)) {
    char text[19];
    const auto put = [&](std::size_t at, int v, int digits) {
      for (int k = digits - 1; k >= 0; --k, v /= 10) text[at + static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
    };
    put(0, dt.year, 4);
    text[4] = '.';
    put(5, dt.month, 2);
    text[7] = '.';
    put(8, dt.day, 2);
    text[10] = ' ';
    put(11, dt.hour, 2);
    text[13] = ':';
    put(14, dt.minute, 2);
    text[16] = ':';
    put(17, dt.second, 2);
    out.append(text, sizeof text);
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour,
                dt.minute, dt.second);
  out += buf;
}

std::string format_datetime(const DateTime& dt) {
  std::string out;
  append_datetime(out, dt);
  return out;
}

namespace {

bool read_field(std::string_view& s, int& out, std::size_t max_digits) {
  std::size_t n = 0;
  while (n < s.size() && n < max_digits && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0) return false;
  std::from_chars(s.data(), s.data() + n, out);
  s.remove_prefix(n);
  return true;
}

bool eat(std::string_view& s, std::string_view chars) {
  if (s.empty() || chars.find(s.front()) == std::string_view::npos) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<DateTime> parse_datetime(std::string_view input) {
  std::string t = trim_blanks(input);
  std::string_view s = t;
  DateTime dt;
  if (!read_field(s, dt.year, 4) || !eat(s, ".-/") || !read_field(s, dt.month, 2) || !eat(s, ".-/") ||
      !read_field(s, dt.day, 2))
    return std::nullopt;
  if (!is_valid_date(dt.year, dt.month, dt.day)) return std::nullopt;
  if (s.empty()) return dt;
  if (!eat(s, " ")) return std::nullopt;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!read_field(s, dt.hour, 2) || !eat(s, ":") || !read_field(s, dt.minute, 2)) return std::nullopt;
  if (eat(s, ":") && !read_field(s, dt.second, 2)) return std::nullopt;
  if (!s.empty() || dt.hour > 23 || dt.minute > 59 || dt.second > 59) return std::nullopt;
  return dt;
}

namespace {

// One converter per direction and thread; iconv_open is not cheap and a long
// listing converts every name.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; on a malformed sequence either fails or, when
  // `replacement` is given, writes it and skips one byte.
  std::optional<std::string> run(std::string_view in, const char* replacement) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buf[1024];
    while (src_left > 0) {
      char* dst = buf;
      std::size_t dst_left = sizeof buf;
      std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end)
      if (!replacement) return std::nullopt;
      out += replacement;
      ++src;
      --src_left;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    std::size_t dst_left = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& to_gb() {
  thread_local Converter c("GB18030", "UTF-8");
  return c;
}
Converter& from_gb() {
  thread_local Converter c("UTF-8", "GB18030");
  return c;
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The converter's work with the pairs it lacks (gb18030_pairs.h) put in
// their places: the text is cut at every character that has a pair.
std::optional<std::string> convert(Converter& converter, std::string_view in, const char* replacement,
                                   bool from_utf8) {
  std::string out;
  std::size_t converted = 0;  // everything before this is in `out`
  std::size_t i = 0;
  while (i < in.size()) {
    const gb18030::Pair* pair = nullptr;
    std::size_t length = 1;
    if (from_utf8) {
      pair = gb18030::pair_at_utf8(in.substr(i));
      if (pair) length = pair->utf8.size();
    } else {
      length = gb18030::char_length(in, i);
      pair = gb18030::pair_of_gb(in.substr(i, length));
    }
    if (pair) {
      auto part = converter.run(in.substr(converted, i - converted), replacement);
      if (!part) return std::nullopt;
      out += *part;
      out += from_utf8 ? pair->gb : pair->utf8;
      converted = i + length;
    }
    i += length;
  }
  if (converted == 0) return converter.run(in, replacement);
  auto rest = converter.run(in.substr(converted), replacement);
  if (!rest) return std::nullopt;
  return out + *rest;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Names are mostly ASCII: eight such bytes at a time.
    while (i + 8 <= s.size()) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if ((word & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i == s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::optional<std::string> utf8_to_gb18030(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  if (!is_valid_utf8(utf8)) return std::nullopt;
  return convert(to_gb(), utf8, nullptr, true);
}

std::optional<std::string> gb18030_to_utf8(std::string_view gb) {
  if (is_ascii(gb)) return std::string(gb);
  return convert(from_gb(), gb, nullptr, false);
}

std::string gb18030_to_utf8_lossy(std::string_view gb) {
  if (is_ascii(gb)) return std::string(gb);
  return convert(from_gb(), gb, "\xEF\xBF\xBD", false).value_or(std::string());
}

std::string utf8_to_gb18030_lossy(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  return convert(to_gb(), utf8, "?", true).value_or(std::string());
}

std::size_t cp936_length(std::string_view utf8) {
  if (is_ascii(utf8)) return utf8.size();
  return utf8_to_gb18030_lossy(utf8).size();
}

}  // namespace platform::text
