// The single-line edit field: text with a selected range, password style
// and display-only. Positions and lengths count characters, from 1.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/control.h"

namespace platform::runtime {

class SingleLineEdit : public Control {
 public:
  static constexpr Kind kKind = Kind::SingleLineEdit;
  explicit SingleLineEdit(const Design& design);

  bool password() const { return password_; }
  void set_password(bool password);
  bool display_only() const { return display_only_; }

  // Setting the text drops the selection (the caret goes to the start).
  void set_text(std::string text) override;

  // SelectText(start, length): selects `length` characters from character
  // `start`, cut off at the end of the text. Gives the number of characters
  // selected, or -1 (nothing changes) for a start below 1 or a negative
  // length.
  int32_t select_text(int32_t start, int32_t length);
  int32_t selected_start() const { return selected_start_; }
  int32_t selected_length() const { return selected_length_; }
  std::string selected_text() const;

  // A person types `text` into the field: it takes the focus, its text
  // becomes `text`, and modified is raised.
  bool type(std::string_view text);

 private:
  bool password_;
  bool display_only_;
  int32_t selected_start_ = 1;
  int32_t selected_length_ = 0;
};

}  // namespace platform::runtime
