// Modal message boxes: title, text, icon, buttons and default button. The
// result is the 1-based number of the button chosen, as the runtime gives.
//
// With a display attached the display shows a real modal box. Headless, the
// person's answers come from a queue that a test fills (or a responder it
// sets); with no answer waiting, the default button is taken. Every box is
// recorded either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace platform::runtime {

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The buttons of a box, left to right.
std::vector<Answer> buttons_of(Buttons buttons);
// The number of `answer` on such a box; 0 when the box has no such button.
int16_t button_number(Buttons buttons, Answer answer);

struct MessageBoxRequest {
  std::string title{};
  std::string text{};
  Icon icon = Icon::Information;
  Buttons buttons = Buttons::OK;
  int16_t default_button = 1;  // outside the box's buttons: 1
};

struct ShownMessageBox : MessageBoxRequest {
  int16_t result = 0;  // the number of the button chosen
  Answer answer = Answer::OK;
};

class MessageBoxes {
 public:
  // Asked first while a headless box is "open"; nullopt leaves the answer to
  // the queue.
  using Responder = std::function<std::optional<Answer>(const MessageBoxRequest&)>;

  // The person's next answers, in order. An answer that is not a button of
  // its box is used up and the default button taken instead.
  void answer(Answer answer) { answers_.push_back(answer); }
  void answer(std::initializer_list<Answer> answers) { answers_.insert(answers_.end(), answers); }
  std::size_t answers_waiting() const { return answers_.size(); }
  void set_responder(Responder responder) { responder_ = std::move(responder); }

  const std::vector<ShownMessageBox>& shown() const { return shown_; }
  const ShownMessageBox* last() const { return shown_.empty() ? nullptr : &shown_.back(); }
  void clear();

  // Shows the box and gives the number of the button chosen.
  int16_t show(MessageBoxRequest request);

 private:
  Answer headless_answer(const MessageBoxRequest& request);

  std::deque<Answer> answers_;
  Responder responder_;
  std::vector<ShownMessageBox> shown_;
};

}  // namespace platform::runtime
