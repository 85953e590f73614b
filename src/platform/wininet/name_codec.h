// File names between the program (UTF-8) and a server's code page: UTF-8 for
// servers that offer it, GB18030 for the others, or a code page that the
// connection's options name (any name iconv knows, e.g. "GBK", "BIG5").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::wininet {

class NameCodec {
 public:
  // nullopt when iconv does not know the code page.
  static std::optional<NameCodec> create(std::string_view code_page);

  NameCodec(NameCodec&&) noexcept;
  NameCodec& operator=(NameCodec&&) noexcept;
  ~NameCodec();

  bool is_utf8() const { return converters_ == nullptr; }
  const std::string& code_page() const { return code_page_; }
  // nullopt when the name has no form in the other code page (or is
  // malformed); from_server also when the name would not convert back to
  // the same bytes.
  std::optional<std::string> to_server(std::string_view utf8) const;
  std::optional<std::string> from_server(std::string_view bytes) const;

 private:
  struct Converters;
  NameCodec() = default;

  std::string code_page_;
  std::unique_ptr<Converters> converters_;  // null for UTF-8
};

}  // namespace platform::wininet
