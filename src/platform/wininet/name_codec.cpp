#include "platform/wininet/name_codec.h"

#include <iconv.h>

#include <cerrno>

#include "platform/text/text.h"

namespace platform::wininet {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

std::optional<std::string> run(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  std::size_t used = 0;
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  bool flushing = false;
  for (;;) {
    out.resize(used + in.size() * 2 + 16);
    char* dst = out.data() + used;
    std::size_t dst_left = out.size() - used;
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dst_left)
                                   : iconv(cd, &src, &src_left, &dst, &dst_left);
    used = out.size() - dst_left;
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    }
  }
  out.resize(used);
  return out;
}

bool names_utf8(std::string_view code_page) {
  std::string cp = text::upper(code_page);
  return cp == "UTF-8" || cp == "UTF8";
}

}  // namespace

struct NameCodec::Converters {
  iconv_t to_server = kNoConverter;
  iconv_t from_server = kNoConverter;
  ~Converters() {
    if (to_server != kNoConverter) iconv_close(to_server);
    if (from_server != kNoConverter) iconv_close(from_server);
  }
};

std::optional<NameCodec> NameCodec::create(std::string_view code_page) {
  if (code_page.empty()) return std::nullopt;
  NameCodec codec;
  codec.code_page_ = names_utf8(code_page) ? "UTF-8" : std::string(code_page);
  if (names_utf8(code_page)) return codec;
  auto conv = std::make_unique<Converters>();
  const std::string cp(code_page);
  conv->to_server = iconv_open(cp.c_str(), "UTF-8");
  conv->from_server = iconv_open("UTF-8", cp.c_str());
  if (conv->to_server == kNoConverter || conv->from_server == kNoConverter) return std::nullopt;
  codec.converters_ = std::move(conv);
  return codec;
}

NameCodec::NameCodec(NameCodec&&) noexcept = default;
NameCodec& NameCodec::operator=(NameCodec&&) noexcept = default;
NameCodec::~NameCodec() = default;

std::optional<std::string> NameCodec::to_server(std::string_view utf8) const {
  if (!text::is_valid_utf8(utf8)) return std::nullopt;
  if (!converters_) return std::string(utf8);
  return run(converters_->to_server, utf8);
}

std::optional<std::string> NameCodec::from_server(std::string_view bytes) const {
  if (!converters_) {
    if (!text::is_valid_utf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  auto name = run(converters_->from_server, bytes);
  // The client asks for an entry by its name, so a name that does not go
  // back to the server's bytes is no usable name: a request would go to
  // another file, or to one whose name reads the same (code pages with two
  // forms of a character, such as GB18030's 4-byte forms of some GBK ones).
  if (!name || run(converters_->to_server, *name) != bytes) return std::nullopt;
  return name;
}

}  // namespace platform::wininet
