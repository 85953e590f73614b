// Ftp.Dat as the combined transfer window reads and writes it, line by
// line, through opening, connecting and choosing a stored server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "server_fixture.h"
#include "platform/protect/protect.h"
#include "platform/wait/wait_hook.h"
#include "transfer/ftp_dat.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
namespace ftp_dat = transfer::ftp_dat;

class StoredConnections : public ServerTest {
 protected:
  static rt::EventArgs item(int32_t index) {
    rt::EventArgs args;
    args.index = index;
    return args;
  }
  // Opens the window, types the values and clicks 连接.
  w_updown& open_and_connect(const std::string& user, const std::string& password, const std::string& port) {
    auto& w = rt::runtime().open_window<w_updown>();
    fill_in(w, user, password, port);
    w.cb_lj->click();
    return w;
  }
  std::string port_line() const { return "Port=" + port_text(); }
};

TEST_F(StoredConnections, OpeningWithoutFtpDatWritesTheDefaultEntry) {
  ASSERT_FALSE(ftp_dat_exists());
  auto& w = rt::runtime().open_window<w_updown>();
  EXPECT_TRUE(lines_match(ftp_dat_lines(), {"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]",
                                            "ServerName=127.0.0.1", "UserName=user", "Port=21"}));
  EXPECT_EQ(w.ddlb_ftp->items(), std::vector<std::string>{"1?127.0.0.1?user"});
  EXPECT_EQ(w.sle_port->text(), "21");
  EXPECT_EQ(w.ii_total, 1);
  EXPECT_EQ(w.ii_index, 1);
  EXPECT_EQ(w.ii_port, 21);
}

TEST_F(StoredConnections, TheFirstConnectRecordsANewDefaultEntryAndTheSecondWritesNothing) {
  auto& w = open_and_connect("alice", "s3cret", port_text());
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(lines_match(ftp_dat_lines(),
                          {"[Option]", "Total=2", "DefaultIndex=2", "", "[Connect1]", "ServerName=127.0.0.1",
                           "UserName=user", "Port=21", "PassWord=kimo", "", "[Connect2]", "ServerName=127.0.0.1",
                           "UserName=alice", "PassWord=<digest of s3cret>", port_line()}));
  EXPECT_EQ(w.ddlb_ftp->items(), (std::vector<std::string>{"1?127.0.0.1?user", "2?127.0.0.1?alice"}));
  EXPECT_EQ(w.ii_index, 2);

  const std::string before = test_support::read_file(dir_ / "Ftp.Dat");
  ASSERT_TRUE(w.cb_dk->click());
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(test_support::read_file(dir_ / "Ftp.Dat"), before);
}

TEST_F(StoredConnections, AnEntryMatchesOnAllFourValuesWithItsPasswordInClearOrAsADigest) {
  const std::string digest = platform::protect::password_digest("s3cret");
  struct Case {
    const char* what;
    const char* user;
    const char* password;
    std::string port;
    bool appends;
  } cases[] = {
      {"entry 2, password in clear", "alice", "s3cret", port_text(), false},
      {"entry 3, password as a digest", "bob", "s3cret", port_text(), false},
      {"entry 2 with blanks around user and password", "  alice ", " s3cret  ", " " + port_text() + " ", false},
      {"only the password differs", "alice", "other", port_text(), true},
      {"only the port differs", "alice", "s3cret", "1", true},
      {"the user differs in case", "Alice", "s3cret", port_text(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::runtime().reset();
    const std::vector<std::string> stored = {
        "[Option]", "Total=3", "DefaultIndex=1", "",
        "[Connect1]", "ServerName=127.0.0.1", "UserName=user", "PassWord=kimo", "Port=21", "",
        "[Connect2]", "ServerName=127.0.0.1", "UserName=alice", "PassWord=s3cret", port_line(), "",
        "[Connect3]", "ServerName=127.0.0.1", "UserName=bob", "PassWord=" + digest, port_line()};
    write_ftp_dat(stored);
    open_and_connect(c.user, c.password, c.port);
    std::vector<std::string> expected = stored;
    if (c.appends) {
      expected[1] = "Total=4";
      expected[2] = "DefaultIndex=4";
      for (std::string line : {"", "[Connect4]", "ServerName=127.0.0.1"}) expected.push_back(line);
      expected.push_back(std::string("UserName=") + c.user);
      expected.push_back(std::string("PassWord=<digest of ") + c.password + ">");
      expected.push_back("Port=" + platform::text::trim_blanks(c.port));
    }
    // A match leaves DefaultIndex on entry 1 even though entry 2 or 3 matched.
    EXPECT_TRUE(lines_match(ftp_dat_lines(), expected));
  }
}

// 连接 works out the digest that the recording needs (a stored entry's to
// check, or the new entry's) on a worker thread beside the connect and
// login: here the work is held until the server has seen the login, which
// it would never see while the work stood before the connect. A new entry
// is in Ftp.Dat when the click is over; a stored entry's check changes
// nothing when it matches, so it is taken up only when something would
// see its outcome (断开 here), and one that did not match then goes on to
// record the connection, in the Ftp.Dat of the folder it was started in
// even when the local pane has moved on. Ftp.Dat ends as the recording
// leaves it.
TEST_F(StoredConnections, TheDigestWorkRunsBesideTheLoginAndFtpDatEndsTheSame) {
  const std::string digest = platform::protect::password_digest("s3cret");
  const std::string old_digest = platform::protect::password_digest("old");
  const std::vector<std::string> head = {"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]",
                                         "ServerName=127.0.0.1", "UserName=alice"};
  const std::vector<std::string> entry2 = {"", "[Connect2]", "ServerName=127.0.0.1", "UserName=alice",
                                           "PassWord=<digest of s3cret>", port_line()};
  enum class Recorded { no, by_the_click, by_the_disconnect };
  struct Case {
    const char* what;
    std::string stored_password;
    Recorded recorded;
    bool local_pane_moves = false;
  } cases[] = {
      {"the stored digest matches", digest, Recorded::no},
      {"the stored digest is of another password", old_digest, Recorded::by_the_disconnect},
      {"no stored entry agrees: the new entry's digest", "kimo", Recorded::by_the_click},
      {"another password, and the local pane moves on first", old_digest, Recorded::by_the_disconnect, true},
  };
  std::filesystem::create_directories(dir_.path() / "sub");
  std::atomic<int> pieces{0};
  std::atomic<bool> login_seen{true};
  platform::protect::set_worker_start_hook([&] {
    ++pieces;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const auto commands = server_->commands();
      if (std::find(commands.begin(), commands.end(), "PASS ****") != commands.end()) return;
      if (std::chrono::steady_clock::now() > deadline) {
        login_seen = false;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::runtime().reset();
    server_->clear_commands();
    pieces = 0;
    std::vector<std::string> stored = head;
    stored.push_back("PassWord=" + c.stored_password);
    stored.push_back(c.stored_password == "kimo" ? "Port=21" : port_line());
    write_ftp_dat(stored);
    std::vector<std::string> recorded = stored;
    recorded[1] = "Total=2";
    recorded[2] = "DefaultIndex=2";
    recorded.insert(recorded.end(), entry2.begin(), entry2.end());

    auto& w = open_and_connect("alice", "s3cret", port_text());
    EXPECT_TRUE(w.n_ftp->uf_isconnected());
    EXPECT_TRUE(lines_match(ftp_dat_lines(), c.recorded == Recorded::by_the_click ? recorded : stored));
    if (c.local_pane_moves) {
      int32_t row = 1;
      while (row <= w.dw_local->RowCount() && w.dw_local->GetItemString(row, "filename") != "sub") ++row;
      ASSERT_TRUE(w.dw_local->double_click(w.dw_local->point_at_cell(row, "filename")));
      ASSERT_EQ(w.n_ftp->uf_getcurrentdir(), folder_ + "\\sub");
    }
    ASSERT_TRUE(w.cb_dk->click());
    EXPECT_EQ(pieces, 1);
    EXPECT_TRUE(login_seen);
    const bool appended = c.recorded != Recorded::no;
    EXPECT_TRUE(lines_match(ftp_dat_lines(), appended ? recorded : stored));
    EXPECT_EQ(w.ii_index, appended ? 2 : 1);
    EXPECT_EQ(w.ddlb_ftp->total_items(), appended ? 2 : 1);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "sub" / "Ftp.Dat"));
  }
  platform::protect::set_worker_start_hook({});
}

// Every 连接 with a mistyped password records an entry of its own, so
// Ftp.Dat may hold many entries of one server and user whose digests must
// each be checked (slow by design) before the connection is known to be
// new. The close takes that check up: the windows are drawn meanwhile, and
// a person who asks to stop (a second close, 退出, 断开) ends it at once,
// recording nothing.
TEST_F(StoredConnections, ManyDigestsToCheckAtTheCloseAreDrawnAndAStopEndsThem) {
  using Clock = std::chrono::steady_clock;
  constexpr int kEntries = 12;
  std::vector<std::string> stored = {"[Option]", "Total=" + std::to_string(kEntries), "DefaultIndex=1"};
  const auto digests_made = Clock::now();
  for (int n = 1; n <= kEntries; ++n) {
    const std::vector<std::string> entry = {
        "", "[Connect" + std::to_string(n) + "]", "ServerName=127.0.0.1", "UserName=alice",
        "PassWord=" + platform::protect::password_digest("mistyped " + std::to_string(n)), port_line()};
    stored.insert(stored.end(), entry.begin(), entry.end());
  }
  // What one digest costs on this machine now.
  const auto one_digest = (Clock::now() - digests_made) / kEntries;
  write_ftp_dat(stored);
  auto& w = open_and_connect("alice", "s3cret", port_text());
  ASSERT_TRUE(w.n_ftp->uf_isconnected());

  // The display's hook: it draws, and the person's stop comes with its
  // first round once the close has begun.
  static int rounds = 0;
  rounds = 0;
  platform::wait::install_hook([] {
    if (++rounds == 1) platform::wait::request_stop();
  });
  const auto started = Clock::now();
  rt::close(w);
  const auto took = Clock::now() - started;
  platform::wait::install_hook(nullptr);
  platform::wait::clear_stop();

  EXPECT_TRUE(w.is_closed());
  EXPECT_GE(rounds, 1) << "the windows were not drawn while the digests were checked";
  EXPECT_LT(took, one_digest * 4) << "the stop did not end the checks";
  EXPECT_TRUE(lines_match(ftp_dat_lines(), stored)) << "a stopped walk records nothing";
}

TEST_F(StoredConnections, ATotalBeyondTheSectionsIsFilledInByTheReadingRule) {
  write_ftp_dat({"[Option]", "Total=3", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=user", "PassWord=kimo", "Port=21"});
  auto& w = rt::runtime().open_window<w_updown>();
  EXPECT_TRUE(lines_match(ftp_dat_lines(),
                          {"[Option]", "Total=3", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                           "UserName=user", "PassWord=kimo", "Port=21", "", "[Connect2]", "ServerName=127.0.0.1",
                           "UserName=user", "", "[Connect3]", "ServerName=127.0.0.1", "UserName=user"}));
  EXPECT_EQ(w.ddlb_ftp->total_items(), 3);

  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_TRUE(lines_match(
      ftp_dat_lines(),
      {"[Option]", "Total=4", "DefaultIndex=4", "", "[Connect1]", "ServerName=127.0.0.1", "UserName=user",
       "PassWord=kimo", "Port=21", "", "[Connect2]", "ServerName=127.0.0.1", "UserName=user", "PassWord=kimo",
       "Port=21", "", "[Connect3]", "ServerName=127.0.0.1", "UserName=user", "PassWord=kimo", "Port=21", "",
       "[Connect4]", "ServerName=127.0.0.1", "UserName=alice", "PassWord=<digest of s3cret>", port_line()}));
}

TEST_F(StoredConnections, ATotalOfNoEntriesRecordsTheNextConnectAsEntry1) {
  for (const char* total : {"0", "-5", "many"}) {
    SCOPED_TRACE(total);
    rt::runtime().reset();
    write_ftp_dat({"[Option]", std::string("Total=") + total, "DefaultIndex=1", "", "[Connect1]",
                   "ServerName=old.example", "UserName=old", "PassWord=old", "Port=2121"});
    auto& w = rt::runtime().open_window<w_updown>();
    EXPECT_TRUE(w.ddlb_ftp->items().empty());
    EXPECT_EQ(w.sle_port->text(), "2121");  // the default entry's port all the same
    fill_in(w, "alice", "s3cret", port_text());
    ASSERT_TRUE(w.cb_lj->click());
    EXPECT_TRUE(lines_match(ftp_dat_lines(),
                            {"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                             "UserName=alice", "PassWord=<digest of s3cret>", port_line()}));
    EXPECT_EQ(w.ddlb_ftp->items(), std::vector<std::string>{"1?127.0.0.1?alice"});
  }
}

TEST_F(StoredConnections, AFailedConnectStillRecordsItsEntryAsTheDefault) {
  open_and_connect("alice", "wrong", port_text());
  EXPECT_EQ(box_texts(), std::vector<std::string>{"不能连接主机 127.0.0.1 。"});
  EXPECT_TRUE(lines_match(ftp_dat_lines(),
                          {"[Option]", "Total=2", "DefaultIndex=2", "", "[Connect1]", "ServerName=127.0.0.1",
                           "UserName=user", "Port=21", "PassWord=kimo", "", "[Connect2]", "ServerName=127.0.0.1",
                           "UserName=alice", "PassWord=<digest of wrong>", port_line()}));
}

TEST_F(StoredConnections, TypedValuesThatWouldNotReadBackAreNotRecorded) {
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=user", "PassWord=kimo", "Port=21"});
  const std::string fresh = test_support::read_file(dir_ / "Ftp.Dat");
  // A line break that would add a key, and values that reading would
  // change (a tab at the end, quotes): none may reach the file, and the
  // window still tries the connection with what was typed.
  for (const char* user : {"alice\r\nServerName=evil", "alice\t", "'alice'"}) {
    SCOPED_TRACE(user);
    rt::runtime().reset();
    auto& w = open_and_connect(user, "s3cret", port_text());
    EXPECT_EQ(test_support::read_file(dir_ / "Ftp.Dat"), fresh);
    EXPECT_EQ(w.ii_index, 1);
    EXPECT_EQ(w.is_username, user);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"不能连接主机 127.0.0.1 。"});
  }
}

TEST_F(StoredConnections, ChoosingAStoredServerMakesItTheDefaultAndDisconnects) {
  write_ftp_dat({"[Option]", "Total=2", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=user", "PassWord=kimo", "Port=21", "", "[Connect2]", "ServerName=127.0.0.1",
                 "UserName=alice", "PassWord=s3cret", port_line()});
  auto& w = rt::runtime().open_window<w_updown>();
  EXPECT_EQ(w.sle_port->text(), "21");
  w.sle_user->type("alice");
  w.sle_pass->type("s3cret");

  // The list is hidden: its script runs when the runtime raises its event.
  w.ddlb_ftp->set_visible(true);
  w.ddlb_ftp->trigger("selectionchanged", item(2));
  EXPECT_EQ(ftp_dat_lines()[2], "DefaultIndex=2");
  EXPECT_EQ(w.sle_port->text(), port_text());  // only the port follows the entry
  EXPECT_EQ(w.sle_user->text(), "alice");
  EXPECT_EQ(w.ii_port, server_->port());
  EXPECT_FALSE(w.ddlb_ftp->visible());
  // cb_dk was enabled (as it is after opening), so the choice disconnected.
  EXPECT_FALSE(w.cb_dk->enabled());
  EXPECT_EQ(w.st_info->text(), "已与服务器断开连接");

  // Connected, the choice disconnects; the connect matched entry 2, so
  // nothing was written.
  ASSERT_TRUE(w.cb_lj->click());
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(ftp_dat_lines().size(), 15u);
  w.ddlb_ftp->add_item("?x?y");  // an item without its number
  w.ddlb_ftp->trigger("selectionchanged", item(3));
  EXPECT_EQ(ftp_dat_lines()[2], "DefaultIndex=1");
  EXPECT_EQ(w.sle_port->text(), "21");
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  EXPECT_TRUE(w.cb_lj->enabled());

  w.ddlb_ftp->set_visible(true);
  w.ddlb_ftp->trigger("losefocus");
  EXPECT_FALSE(w.ddlb_ftp->visible());
}

class FtpDatRules : public WindowTest {};

TEST_F(FtpDatRules, TotalIsTakenWithinTheEntryCounterRange) {
  struct Case { const char* text; int16_t count; } cases[] = {
      {"3", 3}, {" 7 ", 7}, {"0", 0}, {"-1", 0}, {"", 0}, {"x", 0},
      {"32766", 32766}, {"32767", 32766}, {"40000", 32766}, {"2147483647", 32766}};
  for (const auto& c : cases) EXPECT_EQ(ftp_dat::entry_count(c.text), c.count) << c.text;
}

TEST_F(FtpDatRules, BothPasswordFormsMatchTheirOwnValueAndTheClearText) {
  for (auto form : {ftp_dat::PasswordForm::Digest, ftp_dat::PasswordForm::UserProtected}) {
    const std::string stored = ftp_dat::stored_password("秘密 1", form);
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored, "秘密 1");
    EXPECT_TRUE(ftp_dat::password_matches(stored, "秘密 1", form));
    EXPECT_FALSE(ftp_dat::password_matches(stored, "秘密 2", form));
    EXPECT_TRUE(ftp_dat::password_matches("kimo", "kimo", form));
    EXPECT_FALSE(ftp_dat::password_matches("kimo", "Kimo", form));
    EXPECT_TRUE(ftp_dat::storable(stored));
  }
}

}  // namespace
}  // namespace transfer_test
