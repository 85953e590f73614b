// The dial-up dialog without dialling: opening, Phone.Dat, the idle look,
// AlwaysDial, the hot keys, Enter, the contact link and the automatic
// hang-up in the idle state.
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "dialup/open_phone_dialog.h"
#include "dialup_fixture.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"

namespace dialup_test {
namespace {

using namespace std::chrono_literals;

// Phone.Dat's lines, without line ends and empty lines.
std::vector<std::string> file_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(test_support::read_file(file));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

using Dialog = DialupTest;

TEST_F(Dialog, FirstOpeningWritesPhoneDatDefaultsAndShowsTheIdleLook) {
  rt::runtime().screen.set_in_units(3000, 2000);
  dialup::open_phone_dialog();
  dialup::qd_phone* w = dialup::phone_dialog();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->is_open());
  EXPECT_EQ(rt::runtime().modal_window(), w) << "a response window";

  EXPECT_EQ(file_lines(dir_ / "Phone.Dat"),
            (std::vector<std::string>{"[Dial]", "ConnectionName=947", "Phone=5551234", "User=947", "Pass=947",
                                      "AlwaysDial=1"}))
      << "no AutoClose key until the automatic hang-up asks for it";

  EXPECT_EQ(w->title(), "947");
  EXPECT_EQ(w->sle_phonebook.text(), "5551234") << "the preset number of the settings";
  EXPECT_EQ(w->sle_user.text(), "947");
  EXPECT_EQ(w->sle_password.text(), "947");
  EXPECT_TRUE(w->sle_password.password());
  EXPECT_FALSE(w->sle_user.enabled());
  EXPECT_FALSE(w->sle_password.enabled());
  expect_idle(*w);
  EXPECT_TRUE(w->cb_hangup.enabled());
  EXPECT_FALSE(w->st_6.visible());

  EXPECT_EQ(w->x(), (3000 - 1349) / 2);
  EXPECT_EQ(w->y(), (2000 - 888) / 2);
  EXPECT_TRUE(w->top_most());
  EXPECT_FALSE(w->title_bar());
  EXPECT_EQ(w->controls().size(), 19u);
  EXPECT_EQ(w->controls().front()->name(), "st_6");
  EXPECT_EQ(w->controls().back()->name(), "st_3");
  EXPECT_GE(w->iui_rasmsg, 0xC000);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());

  // Opening again while it is open only brings it to the front.
  dialup::open_phone_dialog();
  EXPECT_EQ(dialup::phone_dialog(), w);

  // Exit closes it; the next opening reads Phone.Dat afresh.
  ASSERT_TRUE(w->cb_exit.click());
  EXPECT_FALSE(w->is_open());
  phone_dat({"ConnectionName=isp", "Phone=", "User=dialer", "Pass=pw", "AlwaysDial=1"});
  dialup::open_phone_dialog();
  w = dialup::phone_dialog();
  EXPECT_TRUE(w->is_open());
  EXPECT_EQ(w->title(), "isp");
  EXPECT_EQ(w->sle_phonebook.text(), "") << "an empty stored number stays empty";
  EXPECT_EQ(w->sle_user.text(), "dialer");
  EXPECT_EQ(file_lines(dir_ / "Phone.Dat").size(), 6u) << "nothing written when every key is there";
}

TEST_F(Dialog, PhoneDatThatCannotBeCreatedIsReported) {
  // A folder in the file's place: it cannot be created, not even by root.
  fs::create_directories(dir_ / "Phone.Dat");
  auto& w = open_dialog();
  const auto& boxes = rt::runtime().boxes.shown();
  ASSERT_EQ(boxes.size(), 5u) << "once for each key read";
  EXPECT_EQ(boxes.front().title, "提示");
  EXPECT_EQ(boxes.front().text, "文件不能被创建，请与管理员联系。");
  EXPECT_EQ(w.title(), "");
  expect_idle(w);
}

// The machine's online state, as the test says.
struct OnlineDialog : dialup::qd_phone {
  static inline bool online = false;
  int16_t wf_internetconnect() override { return online ? 1 : 0; }
};

TEST_F(Dialog, AlwaysDialZeroRaisesUeEventOnlyWhenOnline) {
  const struct {
    const char* always_dial;
    bool online;
    int runs;
  } cases[] = {{"0", true, 1}, {"0", false, 0}, {"1", true, 0}, {"00", true, 0}};
  for (const auto& c : cases) {
    phone_dat({"ConnectionName=isp", std::string("AlwaysDial=") + c.always_dial});
    OnlineDialog::online = c.online;
    ue_event_runs_ = 0;
    auto& w = open_dialog<OnlineDialog>();
    EXPECT_EQ(ue_event_runs_, c.runs) << c.always_dial << " online " << c.online;
    expect_idle(w);
    EXPECT_TRUE(rt::runtime().boxes.shown().empty()) << "the dialog never dials by itself";
    rt::close(w);
  }
}

TEST_F(Dialog, HotKeysInTheIdleState) {
  phone_dat({"ConnectionName=nosuch"});
  auto& w = open_dialog();

  // F3: Hang-up is enabled from design time; its click posts another reset.
  w.st_status.set_text("something else");
  ASSERT_TRUE(w.press_key(rt::Key::F3));
  expect_idle(w);
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());

  // Enter in the telephone number field moves the focus to Dial, no more.
  ASSERT_TRUE(w.sle_phonebook.press_key(rt::Key::Enter));
  EXPECT_TRUE(w.cb_dial.has_focus());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  ASSERT_TRUE(w.sle_phonebook.press_key(rt::Key::A));
  EXPECT_TRUE(w.cb_dial.has_focus()) << "only Enter moves the focus";

  // F2: dials (here an entry that does not exist, answered No).
  rt::runtime().boxes.answer(rt::Answer::No);
  ASSERT_TRUE(w.press_key(rt::Key::F2));
  ASSERT_EQ(rt::runtime().boxes.shown().size(), 1u);
  EXPECT_EQ(rt::runtime().boxes.last()->title, "错误");
  expect_idle(w);

  // A key other than the three does nothing.
  ASSERT_TRUE(w.press_key(rt::Key::F5));
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(rt::runtime().boxes.shown().size(), 1u);

  // F4: leaves.
  ASSERT_TRUE(w.press_key(rt::Key::F4));
  EXPECT_FALSE(w.is_open());
  EXPECT_EQ(w.inv_ras, nullptr) << "the service goes with the dialog";
}

TEST_F(Dialog, AutoCloseInTheIdleStateDoesNothing) {
  phone_dat({"ConnectionName=isp"});
  auto& w = open_dialog();
  w.trigger("ue_autoclose");
  rt::runtime().process_queue();
  expect_idle(w);
  EXPECT_TRUE(w.cb_hangup.enabled());
  EXPECT_NE(test_support::read_file(dir_ / "Phone.Dat").find("AutoClose=1"), std::string::npos)
      << "its default is written when it is first read";
}

// The contact link goes to the shell's mail-to opener as one argument.
TEST_F(Dialog, ContactLinkOpensTheConfiguredAddress) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path log = dir_ / "opened.log";
  test_support::write_file(bin / "mime",
                           "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default x-scheme-handler/mailto\" ] && echo mail.desktop\n");
  test_support::write_file(bin / "open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + log.string() + ".part'\nmv '" +
                                             log.string() + ".part' '" + log.string() + "'\n");
  ::chmod((bin / "mime").c_str(), 0755);
  ::chmod((bin / "open").c_str(), 0755);
  platform::shell::set_programs({(bin / "open").string(), (bin / "mime").string()});
  platform::settings::set_override("Dialup", "Contact", "help@example.org");

  auto& w = open_dialog();
  EXPECT_EQ(w.st_6.text(), "mailto: help@example.org");
  EXPECT_FALSE(w.st_6.visible()) << "no script shows the link";
  w.st_6.trigger("clicked");
  for (int i = 0; i < 100 && !fs::exists(log); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(test_support::read_file(log), "1\nmailto:help@example.org\n");
  platform::shell::set_programs({});
}

}  // namespace
}  // namespace dialup_test
