// A number that is the whole of a text, as the client reads the numbers in
// listings (sizes, dates, times), in replies (the EPSV port) and in the
// kernel's route tables (hexadecimal flags).
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform::wininet {

// The number `s` writes in `base`; nullopt for an empty text, for anything
// before or after the digits (blanks and "+" included), and for a number T
// cannot hold. A signed T takes a leading "-", as std::from_chars does.
// The base is a template argument so that the parsers, which run for every
// entry of a listing, get std::from_chars compiled for base 10 alone.
template <typename T, int base = 10>
std::optional<T> whole_number(std::string_view s) {
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace platform::wininet
