// The GB18030 pairs that the C library's converter does not give, used by
// text.cpp on top of it so that every character converts to GB18030 and
// back to itself, and every GB18030 byte form back to the same bytes.
//
// The C library follows the 2022 edition of the standard in moving 18
// two-byte codes from private-use characters to the standard characters
// that they stand for, but leaves the private-use characters without a
// form and the four-byte codes of those standard characters unused. The
// standard pairs them with each other; so do we.
//
// Six more two-byte codes stand for private-use characters in the
// standard (and in code page 936) while their characters have four-byte
// codes of their own. The C library reads both codes as the character, so
// a name written one way came back the other way, and the private-use
// character had no form. We keep the standard pairs for both.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::text::gb18030 {

struct Pair {
  std::string_view utf8;
  std::string_view gb;
};

inline constexpr Pair kPairs[] = {
    // Private-use characters moved off A6D9..A6F3 (now the vertical forms
    // U+FE10..U+FE19) and FE59..FEA0 (now U+9FB4..U+9FBB).
    {"\uE78D", "\x84\x31\x82\x36"}, {"\uE78E", "\x84\x31\x82\x38"}, {"\uE78F", "\x84\x31\x82\x37"},
    {"\uE790", "\x84\x31\x82\x39"}, {"\uE791", "\x84\x31\x83\x30"}, {"\uE792", "\x84\x31\x83\x31"},
    {"\uE793", "\x84\x31\x83\x32"}, {"\uE794", "\x84\x31\x83\x33"}, {"\uE795", "\x84\x31\x83\x34"},
    {"\uE796", "\x84\x31\x83\x35"}, {"\uE81E", "\x82\x35\x90\x37"}, {"\uE826", "\x82\x35\x90\x38"},
    {"\uE82B", "\x82\x35\x90\x39"}, {"\uE82C", "\x82\x35\x91\x30"}, {"\uE832", "\x82\x35\x91\x31"},
    {"\uE843", "\x82\x35\x91\x32"}, {"\uE854", "\x82\x35\x91\x33"}, {"\uE864", "\x82\x35\x91\x34"},
    // Two-byte codes of private-use characters, and the four-byte codes of
    // the characters they stand for.
    {"\uE816", "\xFE\x51"}, {"\uE817", "\xFE\x52"}, {"\uE818", "\xFE\x53"},
    {"\uE831", "\xFE\x6C"}, {"\uE83B", "\xFE\x76"}, {"\uE855", "\xFE\x91"},
    {"\U00020087", "\x95\x32\x90\x31"}, {"\U00020089", "\x95\x32\x90\x33"}, {"\U000200CC", "\x95\x32\x97\x30"},
    {"\U000215D7", "\x95\x36\xB9\x37"}, {"\U0002298F", "\x96\x30\xBA\x35"}, {"\U000241FE", "\x96\x35\xB6\x30"},
};

// The pair whose UTF-8 form starts `s`, or null.
inline const Pair* pair_at_utf8(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s.empty() ? 0 : s.front());
  if (lead != 0xEE && lead != 0xF0) return nullptr;  // every pair's first byte
  for (const Pair& p : kPairs)
    if (s.starts_with(p.utf8)) return &p;
  return nullptr;
}

// The pair of one GB18030 character's bytes, or null.
inline const Pair* pair_of_gb(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character.size() < 2 ? 0 : character.front());
  if (lead != 0x82 && lead != 0x84 && lead != 0x95 && lead != 0x96 && lead != 0xFE) return nullptr;
  for (const Pair& p : kPairs)
    if (character == p.gb) return &p;
  return nullptr;
}

// The length of the GB18030 character that starts at s[i], as the
// converter reads it: 1 for a single byte or a byte that starts none.
inline std::size_t char_length(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (at(i) < 0x81 || at(i) == 0xFF || i + 1 >= s.size()) return 1;
  const unsigned char second = at(i + 1);
  if (second >= 0x30 && second <= 0x39) {
    const bool four = i + 3 < s.size() && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE && at(i + 3) >= 0x30 && at(i + 3) <= 0x39;
    return four ? 4 : 1;
  }
  return second >= 0x40 && second != 0x7F && second != 0xFF ? 2 : 1;
}

}  // namespace platform::text::gb18030
