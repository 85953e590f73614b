#include "platform/runtime/message_box.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace platform::runtime {

std::vector<Answer> buttons_of(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK:
      return {Answer::OK};
    case Buttons::OKCancel:
      return {Answer::OK, Answer::Cancel};
    case Buttons::YesNo:
      return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
      return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
      return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
      return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  return {Answer::OK};
}

int16_t button_number(Buttons buttons, Answer answer) {
  const std::vector<Answer> all = buttons_of(buttons);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == answer) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

void MessageBoxes::clear() {
  answers_.clear();
  responder_ = nullptr;
  shown_.clear();
}

Answer MessageBoxes::headless_answer(const MessageBoxRequest& request) {
  const Answer by_default = buttons_of(request.buttons)[static_cast<std::size_t>(request.default_button - 1)];
  std::optional<Answer> given;
  if (responder_) given = responder_(request);
  if (!given && !answers_.empty()) {
    given = answers_.front();
    answers_.pop_front();
  }
  if (given && button_number(request.buttons, *given) != 0) return *given;
  return by_default;
}

int16_t MessageBoxes::show(MessageBoxRequest request) {
  const auto count = static_cast<int16_t>(buttons_of(request.buttons).size());
  if (request.default_button < 1 || request.default_button > count) request.default_button = 1;

  ShownMessageBox shown;
  static_cast<MessageBoxRequest&>(shown) = request;
  if (Backend* b = runtime().backend()) {
    shown.result = b->message_box(request);
    if (shown.result < 1 || shown.result > count) shown.result = request.default_button;
    shown.answer = buttons_of(request.buttons)[static_cast<std::size_t>(shown.result - 1)];
  } else {
    shown.answer = headless_answer(request);
    shown.result = button_number(request.buttons, shown.answer);
  }
  shown_.push_back(shown);
  return shown.result;
}

}  // namespace platform::runtime
