#include "platform/profile/ini_document.h"

#include <set>

#include "platform/text/text.h"

namespace platform::profile {
namespace {

// Spaces and tabs (text.h) are safe to strip from GB18030 bytes, and so
// are "=", ";" and "[": none occurs inside a multi-byte character.
using text::is_space_or_tab;
std::string_view strip(std::string_view s) { return text::trim_spaces_and_tabs(s); }

bool same_name(std::string_view a, std::string_view b) { return text::lower(a) == text::lower(b); }

bool holds_line_break_or_nul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

}  // namespace

IniDocument::IniDocument(std::string_view bytes) {
  bool end_seen = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines_.push_back(classify(std::string(bytes.substr(start)), ""));
      break;
    }
    std::size_t after = stop + 1;
    if (bytes[stop] == '\r' && after < bytes.size() && bytes[after] == '\n') ++after;
    std::string end(bytes.substr(stop, after - stop));
    if (!end_seen) {
      line_end_ = end;
      end_seen = true;
    }
    lines_.push_back(classify(std::string(bytes.substr(start, stop - start)), std::move(end)));
    start = after;
  }
}

IniDocument::Line IniDocument::classify(std::string raw, std::string end) {
  Line line;
  line.raw = std::move(raw);
  line.end = std::move(end);
  std::string_view content = strip(line.raw);
  if (content.starts_with('[')) {
    // "]" may be the second byte of a GBK character: look for it in the
    // decoded text.
    std::string decoded = text::gb18030_to_utf8_lossy(content.substr(1));
    auto close = decoded.find(']');
    if (close != std::string::npos) {
      line.kind = Kind::kSection;
      line.name = std::string(strip(std::string_view(decoded).substr(0, close)));
    }
    return line;
  }
  if (content.starts_with(';')) return line;
  auto equals = line.raw.find('=');
  if (equals == std::string::npos) return line;
  std::string name = text::gb18030_to_utf8_lossy(strip(std::string_view(line.raw).substr(0, equals)));
  if (name.empty()) return line;
  line.kind = Kind::kKey;
  line.name = std::move(name);
  line.value_start = equals + 1;
  while (line.value_start < line.raw.size() && is_space_or_tab(line.raw[line.value_start])) ++line.value_start;
  return line;
}

std::string IniDocument::read_value(const Line& line) {
  std::string value = text::gb18030_to_utf8_lossy(strip(std::string_view(line.raw).substr(line.value_start)));
  // The platform gives a quoted value without its quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

std::string IniDocument::bytes() const {
  std::string out;
  for (const auto& line : lines_) out += line.raw + line.end;
  return out;
}

std::optional<std::size_t> IniDocument::find_section(std::string_view name) const {
  std::string_view wanted = strip(name);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::kSection && same_name(lines_[i].name, wanted)) return i;
  return std::nullopt;
}

std::size_t IniDocument::section_end(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
  auto header = find_section(section);
  if (!header) return std::nullopt;
  std::string_view wanted = strip(key);
  // The end is found once: a search per line made a big file take minutes.
  const std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::kKey && same_name(lines_[i].name, wanted)) return read_value(lines_[i]);
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  auto header = find_section(section);
  if (!header) return out;
  std::set<std::string> seen;  // names in lower case
  const std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::kKey) continue;
    if (seen.insert(text::lower(lines_[i].name)).second) out.emplace_back(lines_[i].name, read_value(lines_[i]));
  }
  return out;
}

void IniDocument::insert_line(std::size_t at, std::string raw) {
  Line line = classify(std::move(raw), line_end_);
  // After a last line without a line end, the new line takes its place as
  // the last one.
  if (at > 0 && lines_[at - 1].end.empty()) {
    lines_[at - 1].end = line_end_;
    if (at == lines_.size()) line.end.clear();
  }
  lines_.insert(lines_.begin() + static_cast<long>(at), std::move(line));
}

bool IniDocument::set_value(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view section_name = strip(section), key_name = strip(key);
  if (holds_line_break_or_nul(section) || holds_line_break_or_nul(key) || holds_line_break_or_nul(value))
    return false;
  if (section_name.empty() || section_name.find(']') != section_name.npos) return false;
  if (key_name.empty() || key_name.find('=') != key_name.npos || key_name.starts_with('[') ||
      key_name.starts_with(';'))
    return false;
  auto gb_section = text::utf8_to_gb18030(section_name);
  auto gb_key = text::utf8_to_gb18030(key_name);
  auto gb_value = text::utf8_to_gb18030(value);
  if (!gb_section || !gb_key || !gb_value) return false;

  auto header = find_section(section_name);
  if (!header) {
    if (!lines_.empty()) {
      if (lines_.back().end.empty()) lines_.back().end = line_end_;
      if (!strip(lines_.back().raw).empty()) lines_.push_back(classify("", line_end_));
    }
    lines_.push_back(classify("[" + *gb_section + "]", line_end_));
    lines_.push_back(classify(*gb_key + "=" + *gb_value, line_end_));
    return true;
  }

  std::size_t insert_at = *header + 1;
  const std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::kKey) continue;
    if (same_name(lines_[i].name, key_name)) {
      // Only the value changes; the key's own spelling and blanks stay.
      lines_[i].raw = lines_[i].raw.substr(0, lines_[i].value_start) + *gb_value;
      return true;
    }
    insert_at = i + 1;
  }
  insert_line(insert_at, *gb_key + "=" + *gb_value);
  return true;
}

}  // namespace platform::profile
