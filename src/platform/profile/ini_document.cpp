#include "platform/profile/ini_document.h"

#include <set>
#include <utility>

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

IniDocument::IniDocument(std::string_view bytes) : blocks_(1) {
  bool end_seen = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      append(classify(std::string(bytes.substr(start)), ""));
      break;
    }
    std::size_t after = stop + 1;
    if (bytes[stop] == '\r' && after < bytes.size() && bytes[after] == '\n') ++after;
    std::string end(bytes.substr(stop, after - stop));
    if (!end_seen) {
      line_end_ = end;
      end_seen = true;
    }
    append(classify(std::string(bytes.substr(start, stop - start)), std::move(end)));
    start = after;
  }
}

// A section line starts a block of its own; every other line belongs to
// the block before it.
void IniDocument::append(Line line) {
  if (line.kind == Kind::kSection) {
    first_block_.try_emplace(text::lower(line.name), blocks_.size());
    blocks_.emplace_back();
  }
  blocks_.back().push_back(std::move(line));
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
  std::size_t size = 0;
  for (const Block& block : blocks_)
    for (const Line& line : block) size += line.raw.size() + line.end.size();
  std::string out;
  out.reserve(size);
  for (const Block& block : blocks_)
    for (const Line& line : block) out.append(line.raw).append(line.end);
  return out;
}

const IniDocument::Block* IniDocument::find_section(std::string_view name) const {
  auto it = first_block_.find(text::lower(strip(name)));
  return it == first_block_.end() ? nullptr : &blocks_[it->second];
}

IniDocument::Block* IniDocument::find_section(std::string_view name) {
  return const_cast<Block*>(std::as_const(*this).find_section(name));
}

IniDocument::Line* IniDocument::last_line() {
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
    if (!block->empty()) return &block->back();
  return nullptr;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
  const Block* block = find_section(section);
  if (!block) return std::nullopt;
  std::string_view wanted = strip(key);
  for (std::size_t i = 1; i < block->size(); ++i) {
    const Line& line = (*block)[i];
    if (line.kind == Kind::kKey && same_name(line.name, wanted)) return read_value(line);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const Block* block = find_section(section);
  if (!block) return out;
  std::set<std::string> seen;  // names in lower case
  for (std::size_t i = 1; i < block->size(); ++i) {
    const Line& line = (*block)[i];
    if (line.kind != Kind::kKey) continue;
    if (seen.insert(text::lower(line.name)).second) out.emplace_back(line.name, read_value(line));
  }
  return out;
}

void IniDocument::insert_line(Block& block, std::size_t at, std::string raw) {
  Line line = classify(std::move(raw), line_end_);
  // After a last line without a line end, the new line takes its place as
  // the last one.
  Line& before = block[at - 1];
  if (before.end.empty()) {
    before.end = line_end_;
    if (at == block.size()) line.end.clear();
  }
  block.insert(block.begin() + static_cast<long>(at), std::move(line));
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

  Block* block = find_section(section_name);
  if (!block) {
    if (Line* last = last_line()) {
      if (last->end.empty()) last->end = line_end_;
      if (!strip(last->raw).empty()) blocks_.back().push_back(classify("", line_end_));
    }
    append(classify("[" + *gb_section + "]", line_end_));
    append(classify(*gb_key + "=" + *gb_value, line_end_));
    return true;
  }

  std::size_t insert_at = 1;  // right after the section line
  for (std::size_t i = 1; i < block->size(); ++i) {
    Line& line = (*block)[i];
    if (line.kind != Kind::kKey) continue;
    if (same_name(line.name, key_name)) {
      // Only the value changes; the key's own spelling and blanks stay.
      line.raw = line.raw.substr(0, line.value_start) + *gb_value;
      return true;
    }
    insert_at = i + 1;
  }
  insert_line(*block, insert_at, *gb_key + "=" + *gb_value);
  return true;
}

}  // namespace platform::profile
