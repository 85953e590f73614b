// How long a server can hold a call: from a command to its final reply no
// more than the reply time-out passes without progress, however often the
// server says "wait" (a preliminary reply), while a slow transfer that keeps
// moving runs to its end. The data time-out is longer than the reply
// time-out here, so that the reply time-out is the bound that shows.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include "client_helpers.h"
#include "support/scripted_ftp_server.h"
#include "support/temp_dir.h"

using namespace wininet_test;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;
using test_support::TempDir;
using test_support::write_file;

namespace {

constexpr auto kReplyTimeout = 1500ms;
constexpr auto kDataTimeout = 6000ms;
// What a call may take past the reply time-out: the 1 s a person is promised.
constexpr auto kGrace = 1000ms;

Options bounded_options(bool passive = false) {
  Options o = quick_options();
  o.reply_timeout = kReplyTimeout;
  o.data_timeout = kDataTimeout;
  o.passive = passive;
  return o;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Stall {
  const char* name;
  const char* verb;    // the command the server keeps saying "150" to
  bool data_opened;    // the server opens (or takes) the data connection and sends nothing on it
  bool passive;
};

void PrintTo(const Stall& s, std::ostream* out) { *out << s.name; }

class EndlessPreliminary : public ::testing::TestWithParam<Stall> {};

// Logs in, answers TYPE, sets up the data connection, and answers the verb
// with "150" again and again while the data connection stays silent.
ScriptedFtpServer::Script saying_150_forever(const Stall& stall) {
  return [stall](ScriptedSession& s) {
    const std::string verb = stall.verb;
    s.login(verb == "MLSD" ? std::vector<std::string>{"MLST type*;size*;modify*;"} : std::vector<std::string>{});
    if (verb == "RETR" || verb == "STOR") {
      s.expect("TYPE");
      s.reply("200 ok");
    }
    if (stall.passive) {
      s.expect("EPSV");
      s.reply("229 Entering Extended Passive Mode (|||" + std::to_string(s.listen_passive()) + "|)");
    } else {
      s.expect_port();
    }
    s.expect(verb);
    s.reply("150 Opening data connection");
    int data = -1;
    if (stall.data_opened) data = stall.passive ? s.accept_passive() : s.connect_data();
    s.repeat_reply("150 Still opening the data connection", 100ms);
    ScriptedSession::close_fd(data);
  };
}

TEST_P(EndlessPreliminary, EndsWithinTheReplyTimeOut) {
  const Stall stall = GetParam();
  TempDir local;
  write_file(local / "up.bin", std::string(4096, 'u'));
  ScriptedFtpServer server(saying_150_forever(stall));
  Connection c("127.0.0.1", server.port(), "alice", "s3cret!", bounded_options(stall.passive));
  ASSERT_NE(c.connection, 0u) << error_name(last_error().code);

  const auto start = std::chrono::steady_clock::now();
  const std::string verb = stall.verb;
  bool ok = true;
  if (verb == "LIST" || verb == "MLSD") {
    ok = ftp_find_first_file(c).find != 0;
  } else if (verb == "RETR") {
    ok = ftp_get_file(c, "f.bin", local / "f.bin", true, kTransferBinary);
  } else {
    ok = ftp_put_file(c, local / "up.bin", "up.bin", kTransferBinary);
  }
  const double took = seconds_since(start);
  RecordProperty("seconds", std::to_string(took));
  std::printf("[ measured ] %s: %.2f s\n", stall.name, took);

  EXPECT_FALSE(ok);
  EXPECT_EQ(last_error().code, Error::timeout) << error_name(last_error().code);
  EXPECT_LT(took, std::chrono::duration<double>(kReplyTimeout + kGrace).count());
  EXPECT_FALSE(std::filesystem::exists(local / "f.bin"));
  EXPECT_EQ(server.failures(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EndlessPreliminary,
    ::testing::Values(Stall{"ListNoDataConnection", "LIST", false, false}, Stall{"ListSilentData", "LIST", true, false},
                      Stall{"MlsdNoDataConnection", "MLSD", false, false}, Stall{"MlsdSilentData", "MLSD", true, false},
                      Stall{"RetrNoDataConnection", "RETR", false, false}, Stall{"RetrSilentData", "RETR", true, false},
                      Stall{"RetrSilentPassiveData", "RETR", true, true},
                      Stall{"StorNoDataConnection", "STOR", false, false}, Stall{"StorSilentData", "STOR", true, false},
                      Stall{"StorSilentPassiveData", "STOR", true, true}),
    [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });

TEST(EndlessPreliminaryGreeting, EndsTheConnectWithinTheReplyTimeOut) {
  ScriptedFtpServer server([](ScriptedSession& s) { s.repeat_reply("120 Service ready in a few minutes", 100ms); });
  const auto start = std::chrono::steady_clock::now();
  Connection c("127.0.0.1", server.port(), "alice", "s3cret!", bounded_options());
  const double took = seconds_since(start);
  RecordProperty("seconds", std::to_string(took));
  std::printf("[ measured ] greeting: %.2f s\n", took);
  EXPECT_EQ(c.connection, 0u);
  EXPECT_EQ(last_error().code, Error::timeout) << error_name(last_error().code);
  EXPECT_LT(took, std::chrono::duration<double>(kReplyTimeout + kGrace).count());
  EXPECT_TRUE(server.commands().empty()) << "nothing is sent before the server is ready";
}

// A "120" that is followed by the greeting in time still connects.
TEST(EndlessPreliminaryGreeting, AGreetingAfterSome120sConnects) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    for (int i = 0; i < 3; ++i) s.reply("120 Service ready in a moment");
    s.login();
    s.expect("QUIT");
    s.reply("221 bye");
  });
  Connection c("127.0.0.1", server.port(), "alice", "s3cret!", bounded_options());
  EXPECT_NE(c.connection, 0u) << error_name(last_error().code);
}

// ---- Slow but moving: each piece comes (or is taken) well within the time-outs, the whole takes longer.

constexpr auto kPieceEvery = 250ms;
constexpr int kPieces = 14;  // 3.5 s, more than twice the reply time-out
constexpr std::size_t kPieceSize = 100;

Options slow_line_options() {
  Options o = quick_options();
  o.reply_timeout = kReplyTimeout;
  o.data_timeout = kReplyTimeout;
  return o;
}

std::string slow_content() {
  std::string content;
  for (int i = 0; i < kPieces; ++i) content += std::string(kPieceSize, static_cast<char>('a' + i));
  return content;
}

TEST(SlowButMoving, DownloadIsNeverCut) {
  TempDir local;
  const std::string content = slow_content();
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 Opening BINARY mode data connection");
    const int fd = s.connect_data();
    for (std::size_t at = 0; at < content.size(); at += kPieceSize) {
      ScriptedSession::send_data(fd, content.substr(at, kPieceSize));
      std::this_thread::sleep_for(kPieceEvery);
    }
    ScriptedSession::close_fd(fd);
    s.reply("226 Transfer complete");
  });
  Connection c("127.0.0.1", server.port(), "alice", "s3cret!", slow_line_options());
  ASSERT_NE(c.connection, 0u);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ftp_get_file(c, "slow.bin", local / "slow.bin", true, kTransferBinary)) << error_name(last_error().code);
  const double took = seconds_since(start);
  std::printf("[ measured ] slow download: %.2f s\n", took);
  EXPECT_GT(took, 2 * std::chrono::duration<double>(kReplyTimeout).count()) << "the transfer was not slow";
  EXPECT_EQ(read_file(local / "slow.bin"), content);
}

TEST(SlowButMoving, ListingIsNeverCut) {
  std::vector<std::string> lines;
  for (int i = 0; i < kPieces; ++i) {
    lines.push_back("-rw-r--r--   1 alice    staff          10 Jan 01  2024 file" + std::to_string(i) + ".txt\r\n");
  }
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect_port();
    s.expect("LIST");
    s.reply("150 Here comes the directory listing");
    const int fd = s.connect_data();
    for (const std::string& line : lines) {
      ScriptedSession::send_data(fd, line);
      std::this_thread::sleep_for(kPieceEvery);
    }
    ScriptedSession::close_fd(fd);
    s.reply("226 Directory send OK");
  });
  Connection c("127.0.0.1", server.port(), "alice", "s3cret!", slow_line_options());
  ASSERT_NE(c.connection, 0u);
  const auto start = std::chrono::steady_clock::now();
  FindFirstResult first = ftp_find_first_file(c);
  ASSERT_NE(first.find, 0u) << error_name(last_error().code);
  std::size_t entries = 1;
  while (internet_find_next_file(first.find)) ++entries;
  const double took = seconds_since(start);
  std::printf("[ measured ] slow listing: %.2f s\n", took);
  EXPECT_EQ(last_error().code, Error::no_more_files) << "the listing broke off: " << error_name(last_error().code);
  EXPECT_EQ(entries, lines.size());
  internet_close_handle(first.find);
  EXPECT_GT(took, 2 * std::chrono::duration<double>(kReplyTimeout).count()) << "the listing was not slow";
}

// The server takes the file a few hundred bytes at a time through a small
// receive window, so most of it waits in our own send queue after our last
// send: that it drains is what shows the upload is still moving.
TEST(SlowButMoving, UploadIsNeverCut) {
  TempDir local;
  constexpr std::size_t kSize = 40 * 1024;
  std::string content(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>('a' + i % 26);
  write_file(local / "up.bin", content);
  std::string received;
  double took = 0;
  {
    ScriptedFtpServer server([&](ScriptedSession& s) {
      s.login();
      s.expect("TYPE");
      s.reply("200 ok");
      s.expect_port();
      s.expect("STOR");
      s.reply("150 Ok to send data");
      const int fd = s.connect_data("127.0.0.1", /*receive_buffer=*/2048);
      char chunk[512];
      for (;;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(50ms);
      }
      ScriptedSession::close_fd(fd);
      s.reply("226 Transfer complete");
    });
    Connection c("127.0.0.1", server.port(), "alice", "s3cret!", slow_line_options());
    ASSERT_NE(c.connection, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ftp_put_file(c, local / "up.bin", "up.bin", kTransferBinary)) << error_name(last_error().code);
    took = seconds_since(start);
    std::printf("[ measured ] slow upload: %.2f s\n", took);
    EXPECT_EQ(server.failures(), "");
  }
  EXPECT_GT(took, 2 * std::chrono::duration<double>(kReplyTimeout).count()) << "the upload was not slow";
  EXPECT_EQ(received.size(), content.size());
  EXPECT_TRUE(received == content);
}

}  // namespace
