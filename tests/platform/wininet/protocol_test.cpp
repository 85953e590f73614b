// Protocol edge cases against the scripted server: odd and endless replies,
// servers that go silent or drop a transfer, a passive reply naming another
// host, a data connection from another address, and the bytes of ASCII mode
// on the wire.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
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
namespace fs = std::filesystem;

namespace {

Options options_with(std::chrono::milliseconds reply, std::chrono::milliseconds data = 2000ms) {
  Options o = quick_options();
  o.reply_timeout = reply;
  o.data_timeout = data;
  return o;
}

Connection connect_to(const ScriptedFtpServer& server, Options options = options_with(2000ms),
                      uint32_t flags = 0) {
  return Connection("127.0.0.1", server.port(), "alice", "s3cret!", options, flags);
}

// A temporary file a download left: the tests' folders hold no hidden files of their own.
bool has_part_files(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(".")) return true;
  }
  return false;
}

}  // namespace

TEST(Protocol, MultiLineRepliesWithOddLines) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.reply("220-Welcome\r\n220-  to the\r\n330 not the end\r\n220 server");
    s.expect("USER");
    s.reply("331-Password\r\n331-required\r\n331 now");
    s.expect("PASS");
    s.reply("230 ok");
    s.expect("FEAT");
    s.reply("211-Features:\r\n EPRT\r\n211 End");
    s.expect("PWD");
    s.reply("257-\"/not\" this one\r\n257 \"/a \"\"b\"\"\" is current");
    s.expect("QUIT");
    s.reply("221 bye");
  });
  {
    Connection c = connect_to(server);
    ASSERT_NE(c.connection, 0u) << error_name(last_error().code);
    // A multi-line 257: the path is read from its first line.
    EXPECT_EQ(ftp_get_current_directory(c), "/not");
  }
  EXPECT_EQ(server.failures(), "");
  // No UTF8 offered: no OPTS.
  EXPECT_EQ(server.commands(), (std::vector<std::string>{"USER alice", "PASS s3cret!", "FEAT", "PWD", "QUIT"}));
}

TEST(Protocol, SilentServerTimesOut) {
  ScriptedFtpServer server([](ScriptedSession& s) { s.stay_silent(); });
  const auto start = std::chrono::steady_clock::now();
  Connection c = connect_to(server, options_with(300ms));
  EXPECT_EQ(c.connection, 0u);
  EXPECT_EQ(last_error().code, Error::timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(Protocol, ServerThatStopsAnsweringBreaksTheConnectionOnce) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("PWD");
    s.stay_silent();
  });
  Connection c = connect_to(server, options_with(300ms));
  ASSERT_NE(c.connection, 0u);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp_get_current_directory(c));
  EXPECT_EQ(last_error().code, Error::timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // The next call fails at once instead of waiting again.
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp_set_current_directory(c, "x"));
  EXPECT_EQ(last_error().code, Error::connection_lost);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(Protocol, EndlessReplyIsRejected) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("PWD");
    s.send_raw("257-start\r\n");
    const std::string line = std::string(200, 'x') + "\r\n";
    for (int i = 0; i < 4000; ++i) s.send_raw(line);
  });
  Connection c = connect_to(server);
  ASSERT_NE(c.connection, 0u);
  EXPECT_FALSE(ftp_get_current_directory(c));
  EXPECT_EQ(last_error().code, Error::protocol_error);
}

TEST(Protocol, PassiveReplyNamingAnotherHostIsNotFollowed) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("EPSV");
    s.reply("500 EPSV not understood");
    s.expect("PASV");
    const uint16_t port = s.listen_passive();
    s.reply("227 Entering Passive Mode (10,255,255,1," + std::to_string(port / 256) + "," +
            std::to_string(port % 256) + ")");
    const int fd = s.accept_passive();
    s.expect("LIST");
    if (fd < 0) return s.reply("425 no connection came");
    s.reply("150 here it comes");
    ScriptedSession::send_data(fd,
                               "01-02-26  03:04PM       <DIR>          folder name\r\n"
                               "01-02-26  03:05PM                 1234 file.txt\r\n");
    ScriptedSession::close_fd(fd);
    s.reply("226 done");
    // EPSV failed once: the next transfer goes straight to PASV.
    s.expect("PASV");
    s.reply("227 (10,255,255,1,0,21)");
  });
  Connection c = connect_to(server, options_with(2000ms), kFlagPassive);
  ASSERT_NE(c.connection, 0u);
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 2u) << error_name(last_error().code) << " " << server.failures();
  EXPECT_EQ(entries[0].name, "folder name");
  EXPECT_EQ(entries[0].attributes, kAttributeDirectory);
  EXPECT_EQ(entries[1].size, 1234u);
  // Port 21 on our own loopback has no server: the connect fails, nothing hangs.
  EXPECT_FALSE(ftp_find_first_file(c).find);
  EXPECT_EQ(server.failures(), "");
}

TEST(Protocol, DataConnectionFromAnotherAddressIsRefused) {
  std::mutex mutex;
  std::string foreign_saw = "not run";
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect_port();
    s.expect("LIST");
    s.reply("150 listing");
    // 127.0.0.2 plays another host: the client must hang up on it...
    const int foreign = s.connect_data("127.0.0.2");
    ScriptedSession::send_data(foreign, "-rw-r--r-- 1 u g 6 Jan  1  2020 evil.txt\r\n");
    const std::string seen = ScriptedSession::receive_data(foreign, 1000ms);
    {
      std::lock_guard lock(mutex);
      foreign_saw = foreign < 0 ? "no connection" : seen.empty() ? "closed" : seen;
    }
    ScriptedSession::close_fd(foreign);
    // ...and still take the server's own connection.
    const int fd = s.connect_data("127.0.0.1");
    ScriptedSession::send_data(fd, "-rw-r--r-- 1 u g 4 Jan  1  2020 good.txt\r\n");
    ScriptedSession::close_fd(fd);
    s.reply("226 done");
  });
  Connection c = connect_to(server);
  ASSERT_NE(c.connection, 0u);
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "good.txt");
  std::lock_guard lock(mutex);
  EXPECT_EQ(foreign_saw, "closed");
  EXPECT_EQ(server.failures(), "");
}

TEST(Protocol, OnlyAForeignDataConnectionTimesOut) {
  TempDir local;
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 sending");
    const int foreign = s.connect_data("127.0.0.2");
    ScriptedSession::send_data(foreign, "evil bytes");
    std::this_thread::sleep_for(700ms);  // past the client's data time-out
    ScriptedSession::close_fd(foreign);
    s.reply("425 could not open data connection");
    s.expect("PWD");
    s.reply("257 \"/\"");
  });
  Connection c = connect_to(server, options_with(2000ms, 300ms));
  ASSERT_NE(c.connection, 0u);
  EXPECT_FALSE(ftp_get_file(c, "file.bin", local / "file.bin", true, kTransferBinary));
  EXPECT_EQ(last_error().code, Error::timeout);
  EXPECT_FALSE(fs::exists(local / "file.bin"));
  EXPECT_FALSE(has_part_files(local.path()));
  // The server's late 425 was read, so the next command gets its own reply.
  EXPECT_EQ(ftp_get_current_directory(c), "/");
  EXPECT_EQ(server.failures(), "");
}

TEST(Protocol, Reply125StartsATransferToo) {
  TempDir local;
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("125 Data connection already open; transfer starting");
    const int fd = s.connect_data();
    ScriptedSession::send_data(fd, "payload");
    ScriptedSession::close_fd(fd);
    s.reply("250 Transfer complete");
  });
  Connection c = connect_to(server);
  ASSERT_TRUE(ftp_get_file(c, "f", local / "f", true, kTransferBinary)) << error_name(last_error().code);
  EXPECT_EQ(read_file(local / "f"), "payload");
}

TEST(Protocol, TransferCutOffLeavesNoFileAndKeepsTheOldOne) {
  TempDir local;
  write_file(local / "keep.bin", "old contents");
  // First the server drops everything half-way; then it ends the data
  // cleanly but reports a failure.
  std::atomic<int> run{0};
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 sending");
    const int fd = s.connect_data();
    ScriptedSession::send_data(fd, "half of it");
    ScriptedSession::close_fd(fd);
    if (run++ == 1) s.reply("451 local error in processing");
  });
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Connection c = connect_to(server);
    ASSERT_NE(c.connection, 0u);
    EXPECT_FALSE(ftp_get_file(c, "f", local / "new.bin", true, kTransferBinary));
    EXPECT_FALSE(fs::exists(local / "new.bin"));
    EXPECT_EQ(last_error().code, attempt == 0 ? Error::connection_lost : Error::server_refused);
  }
  Connection c = connect_to(server);
  EXPECT_FALSE(ftp_get_file(c, "f", local / "keep.bin", false, kTransferBinary));
  EXPECT_EQ(read_file(local / "keep.bin"), "old contents");
  EXPECT_FALSE(has_part_files(local.path()));
}

TEST(Protocol, AsciiModeSendsAndReadsCrLf) {
  TempDir local;
  write_file(local / "up.txt", "a\nb\r\nc");
  std::mutex mutex;
  std::string received;
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 Type set to A");
    s.expect_port();
    s.expect("STOR");
    s.reply("150 send it");
    int fd = s.connect_data();
    const std::string data = ScriptedSession::receive_data(fd);
    ScriptedSession::close_fd(fd);
    {
      std::lock_guard lock(mutex);
      received = data;
    }
    s.reply("226 stored");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 sending");
    fd = s.connect_data();
    ScriptedSession::send_data(fd, "x\r\ny\r\n\r");
    ScriptedSession::close_fd(fd);
    s.reply("226 sent");
  });
  Connection c = connect_to(server);
  ASSERT_TRUE(ftp_put_file(c, local / "up.txt", "up.txt", kTransferAscii));
  ASSERT_TRUE(ftp_get_file(c, "down.txt", local / "down.txt", true, kTransferAscii));
  EXPECT_EQ(read_file(local / "down.txt"), "x\ny\n\r");
  std::lock_guard lock(mutex);
  EXPECT_EQ(received, "a\r\nb\r\nc");
}

TEST(Protocol, ListingNamesThatLeaveTheFolderAreSkipped) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login({"MLST type*;size*;modify*;"});
    s.expect_port();
    s.expect("MLSD");
    s.reply("150 listing");
    const int fd = s.connect_data();
    ScriptedSession::send_data(fd,
                               "type=file;size=1; ../../etc/passwd\r\n"
                               "type=file;size=1; ..\r\n"
                               "type=file;size=1; a\\b\r\n"
                               "type=pdir; ..\r\n"
                               "type=file;size=1; ok.txt\r\n");
    ScriptedSession::close_fd(fd);
    s.reply("226 done");
  });
  Connection c = connect_to(server);
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "ok.txt");
}

TEST(Protocol, PasswordNeverInTheLogOrTheErrorText) {
  std::vector<std::string> log;
  Options options = options_with(2000ms);
  options.command_log = [&](std::string_view line) { log.emplace_back(line); };
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.reply("220 hi");
    s.expect("USER");
    s.reply("331 pass");
    const std::string pass = s.expect("PASS");
    s.reply("530 Login incorrect: " + pass + " is wrong");
  });
  Connection c = connect_to(server, options);
  EXPECT_EQ(c.connection, 0u);
  EXPECT_EQ(last_error().code, Error::login_failed);
  EXPECT_EQ(last_error().reply_text.find("s3cret!"), std::string::npos) << last_error().reply_text;
  EXPECT_EQ(log, (std::vector<std::string>{"< 220 hi", "> USER alice", "< 331 pass", "> PASS ****",
                                           "< 530 Login incorrect: **** is wrong"}));
}

TEST(Protocol, PasswordEchoedAfterTheLoginIsMaskedInTheLogToo) {
  std::vector<std::string> log;
  Options options = options_with(2000ms);
  options.command_log = [&](std::string_view line) { log.emplace_back(line); };
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login({"X-LOGIN alice/s3cret!", "MDTM"});
    s.expect("PWD");
    s.reply("257 \"/home/s3cret!\" is your folder");
  });
  Connection c = connect_to(server, options);
  ASSERT_NE(c.connection, 0u);
  EXPECT_EQ(ftp_get_current_directory(c), "/home/s3cret!") << "only the log is masked, not what the server said";
  EXPECT_EQ(log, (std::vector<std::string>{"< 220 scripted server ready", "> USER alice", "< 331 password please",
                                           "> PASS ****", "< 230 logged in", "> FEAT", "< 211-Features:",
                                           "<  X-LOGIN alice/****", "<  MDTM", "< 211 End", "> PWD",
                                           "< 257 \"/home/****\" is your folder"}));
}

TEST(Protocol, ServerHangingUpDuringAnUploadFailsThePutOnly) {
  TempDir local;
  write_file(local / "big.bin", std::string(64 * 1024 * 1024, 'u'));
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("STOR");
    s.reply("150 send it");
    // Hanging up at once: the client's next writes meet a reset (and, but
    // for its guard, a SIGPIPE that would end the test program).
    ScriptedSession::close_fd(s.connect_data());
    s.reply("426 transfer aborted");
    s.expect("PWD");
    s.reply("257 \"/\"");
  });
  Connection c = connect_to(server);
  EXPECT_FALSE(ftp_put_file(c, local / "big.bin", "big.bin", kTransferBinary));
  EXPECT_EQ(last_error().code, Error::connection_lost);
  EXPECT_EQ(ftp_get_current_directory(c), "/");
  EXPECT_EQ(server.failures(), "");
}

// IIS lists names with blanks of their own at the fixed name column: the
// search gives the server's name, and a get of it fetches that file.
TEST(Protocol, DosListingNameWithLeadingBlanksIsFetchedUnderIt) {
  TempDir local;
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect_port();
    s.expect("LIST");
    s.reply("150 listing");
    int fd = s.connect_data();
    ScriptedSession::send_data(fd,
                               "12-27-26  10:35PM                    7  lead.txt\r\n"
                               "12-27-26  10:35PM       <DIR>            two lead\r\n");
    ScriptedSession::close_fd(fd);
    s.reply("226 done");
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    if (s.expect("RETR") != " lead.txt") return s.reply("550 no such file");
    s.reply("150 sending");
    fd = s.connect_data();
    ScriptedSession::send_data(fd, "leading");
    ScriptedSession::close_fd(fd);
    s.reply("226 sent");
  });
  Connection c = connect_to(server);
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 2u) << error_name(last_error().code) << " " << server.failures();
  EXPECT_EQ(entries[0].name, " lead.txt");
  EXPECT_EQ(entries[1].name, "  two lead");
  EXPECT_EQ(entries[1].attributes, kAttributeDirectory);
  ASSERT_TRUE(ftp_get_file(c, entries[0].name, local / entries[0].name, true, kTransferBinary))
      << error_name(last_error().code) << " " << last_error().reply_text;
  EXPECT_EQ(read_file(local / " lead.txt"), "leading");
  EXPECT_EQ(server.failures(), "");
}

// What a caller is told for each way an operation fails: the error kind and
// the server reply that caused it (or none), and that the next call that
// succeeds clears it.
TEST(Protocol, EachFailureTellsItsCauseAndTheNextSuccessClearsIt) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::function<void(ScriptedSession&)> script;  // after the login
    std::function<bool(Handle, const fs::path&)> call;  // false: it failed
    Error code;
    int reply_code;
    std::string reply_text;
  };
  auto get = [](Handle c, const fs::path& local) { return ftp_get_file(c, "f", local / "f", true, kTransferBinary); };
  auto put = [](Handle c, const fs::path& local) { return ftp_put_file(c, local / "up", "up", kTransferBinary); };
  auto list = [](Handle c, const fs::path&) { return ftp_find_first_file(c).find != 0; };
  auto pwd = [](Handle c, const fs::path&) { return ftp_get_current_directory(c).has_value(); };
  auto type_ok = [](ScriptedSession& s) {
    s.expect("TYPE");
    s.reply("200 ok");
  };
  const std::vector<Case> cases = {
      {"PWD refused", 0, [](ScriptedSession& s) { s.expect("PWD"); s.reply("550 no folder"); }, pwd,
       Error::server_refused, 550, "550 no folder"},
      {"PWD without a folder", 0, [](ScriptedSession& s) { s.expect("PWD"); s.reply("257 somewhere"); }, pwd,
       Error::protocol_error, 257, "257 somewhere"},
      {"TYPE refused", 0, [](ScriptedSession& s) { s.expect("TYPE"); s.reply("504 not that type"); }, get,
       Error::server_refused, 504, "504 not that type"},
      {"PORT refused", 0, [](ScriptedSession& s) { s.expect("PORT"); s.reply("500-no active mode\r\n500 here"); }, list,
       Error::server_refused, 500, "500-no active mode\n500 here"},
      {"RETR refused", 0, [&](ScriptedSession& s) { type_ok(s); s.expect_port(); s.expect("RETR"); s.reply("550 gone"); },
       get, Error::server_refused, 550, "550 gone"},
      {"RETR done without data", 0,
       [&](ScriptedSession& s) { type_ok(s); s.expect_port(); s.expect("RETR"); s.reply("226 nothing to send"); }, get,
       Error::protocol_error, 0, ""},
      {"STOR refused", 0, [&](ScriptedSession& s) { type_ok(s); s.expect_port(); s.expect("STOR"); s.reply("553 not here"); },
       put, Error::server_refused, 553, "553 not here"},
      {"EPSV port unreadable", kFlagPassive, [](ScriptedSession& s) { s.expect("EPSV"); s.reply("229 no port (|||x|)"); },
       list, Error::protocol_error, 229, "229 no port (|||x|)"},
      {"PASV refused", kFlagPassive,
       [](ScriptedSession& s) { s.expect("EPSV"); s.reply("500 EPSV?"); s.expect("PASV"); s.reply("502 no passive mode"); },
       list, Error::server_refused, 502, "502 no passive mode"},
      {"PASV port unreadable", kFlagPassive,
       [](ScriptedSession& s) { s.expect("EPSV"); s.reply("500 EPSV?"); s.expect("PASV"); s.reply("227 somewhere"); },
       list, Error::protocol_error, 227, "227 somewhere"},
      {"listing failed before an entry", 0,
       [](ScriptedSession& s) {
         s.expect_port();
         s.expect("LIST");
         s.reply("150 listing");
         ScriptedSession::close_fd(s.connect_data());
         s.reply("451 read error");
       },
       list, Error::server_refused, 451, "451 read error"},
  };
  TempDir local;
  write_file(local / "up", "upload");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedFtpServer server([&](ScriptedSession& s) {
      s.login();
      c.script(s);
      s.expect("CWD");
      s.reply("250 ok");
    });
    Connection connection = connect_to(server, options_with(2000ms), c.flags);
    ASSERT_NE(connection.connection, 0u);
    EXPECT_FALSE(c.call(connection, local.path()));
    EXPECT_EQ(last_error().code, c.code) << error_name(last_error().code);
    EXPECT_EQ(last_error().reply_code, c.reply_code);
    EXPECT_EQ(last_error().reply_text, c.reply_text);
    EXPECT_EQ(last_error().system_error, 0);
    ASSERT_TRUE(ftp_set_current_directory(connection, "pub"));
    EXPECT_EQ(last_error().code, Error::none);
    EXPECT_EQ(last_error().reply_code, 0);
    EXPECT_EQ(last_error().reply_text, "");
    EXPECT_EQ(server.failures(), "");
  }
}
