#include "platform/runtime/edit.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace platform::runtime {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int32_t character_count(std::string_view s) {
  return static_cast<int32_t>(std::count_if(s.begin(), s.end(), [](char c) { return !is_continuation_byte(c); }));
}

// Byte offset of character `index` (0-based); the text's length past the end.
std::size_t byte_offset(std::string_view s, int32_t index) {
  std::size_t offset = 0;
  for (int32_t n = 0; n < index && offset < s.size(); ++n) {
    ++offset;
    while (offset < s.size() && is_continuation_byte(s[offset])) ++offset;
  }
  return offset;
}

}  // namespace

SingleLineEdit::SingleLineEdit(const Design& design)
    : Control(kKind, design), password_(design.password), display_only_(design.display_only) {}

void SingleLineEdit::set_password(bool password) {
  password_ = password;
  changed(Property::Password);
}

void SingleLineEdit::set_text(std::string text) {
  selected_start_ = 1;
  selected_length_ = 0;
  Control::set_text(std::move(text));
}

int32_t SingleLineEdit::select_text(int32_t start, int32_t length) {
  if (start < 1 || length < 0) return -1;
  const int32_t characters = character_count(text());
  selected_start_ = std::min(start, characters + 1);
  selected_length_ = std::min(length, characters + 1 - selected_start_);
  changed(Property::Selection);
  return selected_length_;
}

std::string SingleLineEdit::selected_text() const {
  const std::size_t from = byte_offset(text(), selected_start_ - 1);
  const std::size_t to = byte_offset(text(), selected_start_ - 1 + selected_length_);
  return text().substr(from, to - from);
}

bool SingleLineEdit::type(std::string_view text) {
  if (!accepts_input() || display_only_) return false;
  runtime().as_input([&] {
    set_focus();
    set_text(std::string(text));
    trigger("modified");
  });
  return true;
}

}  // namespace platform::runtime
