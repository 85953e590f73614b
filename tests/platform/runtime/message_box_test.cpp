/*
 * Checks where a message box gets its answer and which number the caller receives, with the
 * buttons of a box counted from 1. Without a backend the responder is asked first, then the queue
 * of prepared answers, and finally the default button is taken. An attached backend replaces these
 * sources, and its number is checked against the box's buttons. Whichever source decides, the box
 * is recorded in the shared runtime, where the tests read it back. The runtime is reset around
 * each test so that answers and responders do not carry over.
 */
#include <gtest/gtest.h>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using rt::Answer;
using rt::Buttons;
using rt::Icon;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::runtime().reset(); }
  void TearDown() override { rt::runtime().reset(); }
  // Bound when the fixture is built, before SetUp resets the runtime, so reset has to keep this
  // same object in place.
  rt::MessageBoxes& boxes = rt::runtime().boxes;
};

TEST_F(MessageBoxTest, TitleAndTextAloneIsANoticeWithOneOkButton) {
  EXPECT_EQ(rt::message_box("系统提示", " 创建'123'文件夹成功"), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const rt::ShownMessageBox& box = boxes.shown()[0];
  EXPECT_EQ(box.title, "系统提示");
  EXPECT_EQ(box.text, " 创建'123'文件夹成功");
  EXPECT_EQ(box.icon, Icon::Information);
  EXPECT_EQ(box.buttons, Buttons::OK);
  EXPECT_EQ(box.result, 1);
}

// The number is the answer's position among the buttons of that box, not a fixed code: Cancel is 3
// on YesNoCancel but 2 on OKCancel.
TEST_F(MessageBoxTest, QueuedAnswersGiveTheirButtonNumbersInOrder) {
  struct Case {
    Buttons buttons;
    Answer answer;
    int16_t number;
  };
  const Case cases[] = {
      {Buttons::YesNo, Answer::Yes, 1},         {Buttons::YesNo, Answer::No, 2},
      {Buttons::YesNoCancel, Answer::Cancel, 3}, {Buttons::OKCancel, Answer::Cancel, 2},
      {Buttons::RetryCancel, Answer::Retry, 1},  {Buttons::AbortRetryIgnore, Answer::Ignore, 3},
  };
  // All answers are queued before the first box appears. Each box then takes one from the front,
  // so the queue ends empty.
  for (const Case& c : cases) boxes.answer(c.answer);
  for (const Case& c : cases) {
    EXPECT_EQ(rt::message_box("提示", "?", Icon::Question, c.buttons, 1), c.number);
    EXPECT_EQ(boxes.last()->answer, c.answer);
  }
  EXPECT_EQ(boxes.answers_waiting(), 0u);
}

TEST_F(MessageBoxTest, WithoutAnAnswerTheDefaultButtonIsTaken) {
  // Questions of the windows: Yes and No, No the default.
  EXPECT_EQ(rt::message_box("提示", "确定删除吗？", Icon::Question, Buttons::YesNo, 2), 2);
  EXPECT_EQ(boxes.last()->answer, Answer::No);
  EXPECT_EQ(boxes.last()->default_button, 2);
  // A default outside the box's buttons is the first button.
  EXPECT_EQ(rt::message_box("提示", "x", Icon::Question, Buttons::YesNo, 0), 1);
  // Two buttons make 3 out of range, just like 0 above. The record holds the corrected default, 1,
  // not the number passed in.
  EXPECT_EQ(rt::message_box("提示", "x", Icon::Question, Buttons::YesNo, 3), 1);
  EXPECT_EQ(boxes.last()->default_button, 1);
}

TEST_F(MessageBoxTest, AnAnswerThatIsNotOnTheBoxIsUsedUpAndTheDefaultTaken) {
  // Yes is at the front but an OK box has no such button, so it is discarded and the default
  // returned. OK stays queued, which leaves one answer waiting.
  boxes.answer({Answer::Yes, Answer::OK});
  EXPECT_EQ(rt::message_box("拨号连接", "错误", Icon::StopSign, Buttons::OK, 1), 1);
  EXPECT_EQ(boxes.answers_waiting(), 1u);
  EXPECT_EQ(boxes.last()->icon, Icon::StopSign);
}

TEST_F(MessageBoxTest, AResponderSeesTheBoxAndAnswersBeforeTheQueue) {
  boxes.answer(Answer::No);
  std::string seen;
  // Returning nullopt declines the box and passes it on to the queue. The first box is answered
  // Yes here, so the queued No is still there for the second, where it gives 2.
  boxes.set_responder([&](const rt::MessageBoxRequest& box) -> std::optional<Answer> {
    seen = box.text;
    return box.text == "ask me" ? std::optional(Answer::Yes) : std::nullopt;
  });
  EXPECT_EQ(rt::message_box("t", "ask me", Icon::Question, Buttons::YesNo, 2), 1);
  EXPECT_EQ(seen, "ask me");
  EXPECT_EQ(rt::message_box("t", "not me", Icon::Question, Buttons::YesNo, 1), 2);  // from the queue
}

// Stands in for the screen: it keeps a copy of each request and returns choice as the number of
// the button pressed.
struct BoxBackend : rt::Backend {
  int16_t choice = 0;
  std::vector<rt::MessageBoxRequest> asked;
  int16_t message_box(const rt::MessageBoxRequest& box) override {
    asked.push_back(box);
    return choice;
  }
};

TEST_F(MessageBoxTest, WithABackendTheBackendShowsTheBoxAndItIsStillRecorded) {
  BoxBackend backend;
  rt::runtime().attach_backend(&backend);
  boxes.answer(Answer::Yes);  // not used: a person answers on the screen
  backend.choice = 3;
  EXPECT_EQ(rt::message_box("提示", "q", Icon::Exclamation, Buttons::YesNoCancel, 2), 3);
  // Button 3 of YesNoCancel is turned back into the answer Cancel for the record. The queued Yes
  // would have given 1.
  ASSERT_EQ(backend.asked.size(), 1u);
  EXPECT_EQ(backend.asked[0].default_button, 2);
  EXPECT_EQ(boxes.last()->answer, Answer::Cancel);
  // A button number the box does not have counts as the default.
  backend.choice = 7;
  EXPECT_EQ(rt::message_box("提示", "q", Icon::Exclamation, Buttons::YesNoCancel, 2), 2);
  // The runtime must let go of the backend before this local object is destroyed.
  rt::runtime().attach_backend(nullptr);
}

}  // namespace
