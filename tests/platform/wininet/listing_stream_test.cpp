// A search streams its listing: it starts with the first matching entry
// while the server still sends the rest, anything else done on the
// connection first reads the rest into the search, and closing the search
// gives the rest up and leaves the connection usable. The scripted server
// holds the rest of its listing back until the test gives it a signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "client_helpers.h"
#include "support/scripted_ftp_server.h"
#include "support/temp_dir.h"

using namespace wininet_test;
using namespace std::chrono_literals;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;
using test_support::TempDir;

namespace {

// Given once by one thread, waited for by another.
class Signal {
 public:
  void give() {
    std::lock_guard lock(mutex_);
    given_ = true;
    changed_.notify_all();
  }
  bool wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return given_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool given_ = false;
};

// Longer than any first entry takes on a loaded machine; a client that waits
// for the whole listing before its first entry runs into it.
constexpr auto kHoldBack = 10s;

std::string mlsd_file(const std::string& name) {
  return "modify=20260102030405;perm=adfr;size=7;type=file;unique=1FU67FE; " + name + "\r\n";
}

// Opens an MLSD listing and sends `first` on its data connection; gives the
// data connection's fd.
int start_listing(ScriptedSession& s, const std::string& first) {
  s.login({"MLST type*;size*;modify*;"});
  s.expect_port();
  s.expect("MLSD");
  s.reply("150 listing");
  const int fd = s.connect_data();
  ScriptedSession::send_data(fd, first);
  return fd;
}

// True once the peer closed (or reset) the connection, within the limit.
bool closed_by_peer(int fd, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    if (recv(fd, chunk, sizeof chunk, 0) <= 0) return true;
  }
}

Options patient_options() {
  Options options = quick_options();
  options.data_timeout = 30s;  // longer than the server holds the rest back
  return options;
}

std::vector<std::string> rest_of(Handle find) {
  std::vector<std::string> names;
  while (auto next = internet_find_next_file(find)) names.push_back(next->name);
  return names;
}

}  // namespace

// The search starts with the first entry that matches its mask while the
// rest is held back; the later entries and the end are what the whole
// listing gives: the last, unterminated line only after a 2xx, and after a
// break the entries whose lines arrived whole, then the break's error.
TEST(ListingStream, TheFirstEntryComesBeforeTheRestAndTheEndStaysTheSame) {
  struct Case {
    const char* what;
    std::string final_reply;  // empty: the server goes away
    Error end;
    std::vector<std::string> rest;
  };
  for (const Case& k : {Case{"whole", "226 done", Error::no_more_files, {"b.txt", "c.txt", "d.txt"}},
                        Case{"server reports a failure", "426 transfer aborted", Error::server_refused, {"b.txt", "c.txt"}},
                        Case{"connection dropped", "", Error::connection_lost, {"b.txt", "c.txt"}}}) {
    SCOPED_TRACE(k.what);
    Signal rest;
    ScriptedFtpServer server([&](ScriptedSession& s) {
      const int fd = start_listing(s, mlsd_file("notes.md") + mlsd_file("a.txt") + mlsd_file("b.txt"));
      if (!rest.wait(kHoldBack)) s.fail("the search did not start before the rest of the listing came");
      ScriptedSession::send_data(fd, mlsd_file("c.txt") + "modify=20260102030405;perm=adfr;size=7;type=file; d.txt");
      ScriptedSession::close_fd(fd);
      if (k.final_reply.empty()) return;
      s.reply(k.final_reply);
      s.command(5s);  // QUIT
    });
    Connection c("127.0.0.1", server.port(), "alice", "s3cret!", patient_options());
    ASSERT_NE(c.connection, 0u);
    FindFirstResult first = ftp_find_first_file(c, "*.txt");
    rest.give();
    ASSERT_NE(first.find, 0u) << error_name(last_error().code);
    EXPECT_EQ(first.entry->name, "a.txt");
    EXPECT_EQ(rest_of(first.find), k.rest);
    EXPECT_EQ(last_error().code, k.end) << error_name(last_error().code);
    EXPECT_FALSE(internet_find_next_file(first.find));
    EXPECT_EQ(last_error().code, k.end) << "every later call tells the same";
    EXPECT_EQ(server.failures(), "");
  }
}

// A command while the listing still arrives first reads the rest of it into
// the search and its final reply, then goes out: its reply is its own, and
// the search still hands out every entry. A second search start still fails
// at once.
TEST(ListingStream, ACommandMidListingFirstCompletesIt) {
  TempDir local;
  struct Case {
    const char* what;
    std::function<void(Handle)> call;                   // runs mid-listing, checks its own outcome
    std::function<void(ScriptedSession&)> answer;       // the server's side of it
    std::vector<std::string> commands;                  // after the listing's
  };
  const std::vector<Case> cases = {
      {"PWD", [](Handle c) { EXPECT_EQ(ftp_get_current_directory(c), "/pub"); },
       [](ScriptedSession& s) {
         s.expect("PWD");
         s.reply("257 \"/pub\" is current");
       },
       {"PWD"}},
      {"CWD", [](Handle c) { EXPECT_TRUE(ftp_set_current_directory(c, "docs")); },
       [](ScriptedSession& s) {
         s.expect("CWD");
         s.reply("250 ok");
       },
       {"CWD docs"}},
      {"RETR",
       [&](Handle c) {
         EXPECT_TRUE(ftp_get_file(c, "a.txt", local / "a.txt", false, kTransferBinary));
         EXPECT_EQ(test_support::read_file(local / "a.txt"), "hello");
       },
       [](ScriptedSession& s) {
         s.expect("TYPE");
         s.reply("200 ok");
         s.expect_port();
         s.expect("RETR");
         s.reply("150 sending");
         const int fd = s.connect_data();
         ScriptedSession::send_data(fd, "hello");
         ScriptedSession::close_fd(fd);
         s.reply("226 sent");
       },
       {"TYPE I", "PORT", "RETR a.txt"}},
      {"another search",
       [](Handle c) {
         EXPECT_EQ(ftp_find_first_file(c).find, 0u);
         EXPECT_EQ(last_error().code, Error::search_in_progress);
       },
       [](ScriptedSession&) {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Signal rest;
    ScriptedFtpServer server([&](ScriptedSession& s) {
      const int fd = start_listing(s, mlsd_file("a.txt"));
      if (!rest.wait(kHoldBack)) s.fail("the search did not start before the rest of the listing came");
      ScriptedSession::send_data(fd, mlsd_file("b.txt") + mlsd_file("c.txt"));
      ScriptedSession::close_fd(fd);
      s.reply("226 done");
      k.answer(s);
      s.command(5s);  // QUIT
    });
    Connection c("127.0.0.1", server.port(), "alice", "s3cret!", patient_options());
    ASSERT_NE(c.connection, 0u);
    FindFirstResult first = ftp_find_first_file(c);
    rest.give();
    ASSERT_NE(first.find, 0u) << error_name(last_error().code);
    EXPECT_EQ(first.entry->name, "a.txt");
    k.call(c);
    EXPECT_EQ(rest_of(first.find), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(last_error().code, Error::no_more_files) << error_name(last_error().code);
    internet_close_handle(first.find);
    internet_close_handle(c.session);
    c.session = 0;
    std::vector<std::string> expected = {"USER alice", "PASS s3cret!", "FEAT", "PORT", "MLSD"};
    expected.insert(expected.end(), k.commands.begin(), k.commands.end());
    expected.push_back("QUIT");
    EXPECT_EQ(without_addresses(server.commands()), expected);
    EXPECT_EQ(server.failures(), "");
  }
}

// Closing the search while its listing still arrives gives the rest up: the
// data connection is closed without the rest being sent, the server's final
// reply is read, and the connection answers its next command. Closing the
// connection (or its session) does the same on the way out.
TEST(ListingStream, ClosingMidListingGivesTheRestUp) {
  struct Case {
    const char* what;
    std::function<void(Connection&, Handle find)> close;
    std::function<void(ScriptedSession&)> after;  // the server's side after its 426
    std::vector<std::string> commands;            // after the listing's
  };
  const std::vector<Case> cases = {
      {"the search",
       [](Connection& c, Handle find) {
         EXPECT_TRUE(internet_close_handle(find));
         EXPECT_EQ(ftp_get_current_directory(c), "/pub");
         EXPECT_FALSE(internet_find_next_file(find));
         EXPECT_EQ(last_error().code, Error::invalid_handle);
       },
       [](ScriptedSession& s) {
         s.expect("PWD");
         s.reply("257 \"/pub\" is current");
         s.expect("QUIT");
         s.reply("221 bye");
       },
       {"PWD", "QUIT"}},
      {"the connection",
       [](Connection& c, Handle) {
         EXPECT_TRUE(internet_close_handle(c.connection));
         c.connection = 0;
       },
       [](ScriptedSession& s) {
         s.expect("QUIT");
         s.reply("221 bye");
       },
       {"QUIT"}},
      {"the session",
       [](Connection& c, Handle) {
         EXPECT_TRUE(internet_close_handle(c.session));
         c.session = 0;
       },
       [](ScriptedSession& s) {
         s.expect("QUIT");
         s.reply("221 bye");
       },
       {"QUIT"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Signal closed;
    ScriptedFtpServer server([&](ScriptedSession& s) {
      const int fd = start_listing(s, mlsd_file("a.txt") + mlsd_file("b.txt"));
      const bool gave_up = closed_by_peer(fd, kHoldBack);
      ScriptedSession::close_fd(fd);
      if (!gave_up) s.fail("the client kept the data connection open");
      s.reply("426 transfer aborted");
      k.after(s);
      closed.give();
      s.command(5s);
    });
    Connection c("127.0.0.1", server.port(), "alice", "s3cret!", patient_options());
    ASSERT_NE(c.connection, 0u);
    FindFirstResult first = ftp_find_first_file(c);
    ASSERT_NE(first.find, 0u) << error_name(last_error().code);
    EXPECT_EQ(first.entry->name, "a.txt");
    k.close(c, first.find);
    if (c.session) {
      internet_close_handle(c.session);
      c.session = 0;
    }
    EXPECT_TRUE(closed.wait(kHoldBack));
    std::vector<std::string> expected = {"USER alice", "PASS s3cret!", "FEAT", "PORT", "MLSD"};
    expected.insert(expected.end(), k.commands.begin(), k.commands.end());
    EXPECT_EQ(without_addresses(server.commands()), expected);
    EXPECT_EQ(server.failures(), "");
  }
}
