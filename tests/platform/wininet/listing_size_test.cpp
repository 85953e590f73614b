// Listings of any size against the scripted server: read and held as they
// arrive, none hidden by its size, held in little more memory than the
// listing's own bytes, and broken off, keeping what arrived whole, when the
// server cuts it off or it cannot be held.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "client_helpers.h"
#include "support/scripted_ftp_server.h"

using namespace wininet_test;
using namespace std::chrono_literals;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;

namespace {

// An MLSD line of a file.
std::string mlsd_file(const std::string& name) {
  return "modify=20260102030405;perm=adfr;size=7;type=file;unique=1FU67FE; " + name + "\r\n";
}

// Serves one MLSD listing: `send` writes the data; `final` is the reply
// after it (none when empty: the server goes away).
ScriptedFtpServer::Script serve_mlsd(std::function<void(int fd)> send, std::string final = "226 done") {
  return [send = std::move(send), final = std::move(final)](ScriptedSession& s) {
    s.login({"MLST type*;size*;modify*;"});
    s.expect_port();
    s.expect("MLSD");
    s.reply("150 listing");
    const int fd = s.connect_data();
    send(fd);
    ScriptedSession::close_fd(fd);
    if (final.empty()) return;  // the server goes away
    s.reply(final);
    s.command(5s);  // QUIT
  };
}

Connection connect_to(const ScriptedFtpServer& server, Options options = quick_options()) {
  return Connection("127.0.0.1", server.port(), "alice", "s3cret!", options);
}

[[maybe_unused]] long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

// More than 256 MiB of listing: lines that give no entry (as each server's
// own "." and ".." lines) between two files. No size hides the file after
// them, nor turns the listing into an empty folder.
TEST(ListingSize, NoSizeHidesEntries) {
  std::string block;
  while (block.size() < (1u << 20)) {
    block += "modify=20260102030405;perm=fle;type=cdir;unique=1FU67FD;UNIX.mode=0755; .\r\n";
  }
  constexpr std::size_t kBlocks = 260;  // a little over 256 MiB
  ScriptedFtpServer server(serve_mlsd([&](int fd) {
    ScriptedSession::send_data(fd, mlsd_file("first.txt"));
    for (std::size_t i = 0; i < kBlocks; ++i) ScriptedSession::send_data(fd, block);
    ScriptedSession::send_data(fd, mlsd_file("last.txt"));
  }));
  Options options = quick_options();
  options.data_timeout = 20s;  // a slow machine may take a while over 256 MiB
  Connection c = connect_to(server, options);
  ASSERT_NE(c.connection, 0u);
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "first.txt");
  EXPECT_EQ(entries[1].name, "last.txt");
  EXPECT_EQ(server.failures(), "");
}

// A listing cut off by the server, and one too large to be held, end alike:
// the entries that arrived whole are there, and the search then ends with
// the break's error, not with no_more_files.
TEST(ListingSize, BrokenOffListingsKeepWhatArrivedWhole) {
  struct Case {
    const char* what;
    std::string final_reply;
    std::size_t memory_limit;
    Error end;
    std::size_t entries;
  };
  const std::string half_line = "modify=20260102030405;perm=adfr;size=7;type=file; cut-sho";
  for (const Case& k : {Case{"connection dropped", "", 0, Error::connection_lost, 3},
                        Case{"server reports a failure", "426 connection closed, transfer aborted", 0,
                             Error::server_refused, 3},
                        Case{"cannot be held", "226 done", 1, Error::out_of_memory, 1}}) {
    SCOPED_TRACE(k.what);
    ScriptedFtpServer server(serve_mlsd(
        [&](int fd) {
          for (const char* name : {"a.txt", "b.txt", "c.txt"}) ScriptedSession::send_data(fd, mlsd_file(name));
          ScriptedSession::send_data(fd, half_line);
        },
        k.final_reply));
    Options options = quick_options();
    options.listing_memory_limit = k.memory_limit;
    Connection c = connect_to(server, options);
    ASSERT_NE(c.connection, 0u);
    FindFirstResult first = ftp_find_first_file(c);
    ASSERT_NE(first.find, 0u) << error_name(last_error().code);
    std::vector<std::string> names = {first.entry->name};
    while (auto next = internet_find_next_file(first.find)) names.push_back(next->name);
    EXPECT_EQ(last_error().code, k.end) << error_name(last_error().code);
    EXPECT_FALSE(internet_find_next_file(first.find));
    EXPECT_EQ(last_error().code, k.end) << "every later call tells the same";
    const std::vector<std::string> all = {"a.txt", "b.txt", "c.txt"};
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(k.entries)));
  }
}

// Half a million entries (about 40 MB of listing) in a child process, so
// that its peak memory is its own: the search holds them in less than the
// listing's own bytes again.
TEST(ListingSize, HeldInLessThanTwiceTheListingsBytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own memory says nothing of the listing's";
#else
  constexpr int kEntries = 500'000;
  std::size_t raw_bytes = 0;
  std::string block;
  std::vector<std::string> blocks;
  for (int i = 0; i < kEntries; ++i) {
    block += mlsd_file("report " + std::to_string(1'000'000 + i) + " 数据.txt");
    if (block.size() > (1u << 20) || i + 1 == kEntries) {
      raw_bytes += block.size();
      blocks.push_back(std::move(block));
      block.clear();
    }
  }
  ScriptedFtpServer server(serve_mlsd([&](int fd) {
    for (const std::string& b : blocks) ScriptedSession::send_data(fd, b);
  }));
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only this thread lives on in the child: plain calls, no assertions.
    const long before = peak_rss_kib();
    long listed = 0;
    {
      Connection c = connect_to(server);
      FindFirstResult first = ftp_find_first_file(c);
      if (first.find) {
        listed = 1;
        while (internet_find_next_file(first.find)) ++listed;
      }
    }
    const long report[2] = {listed, peak_rss_kib() - before};
    [[maybe_unused]] const ssize_t n = write(result[1], report, sizeof report);
    _exit(0);
  }
  close(result[1]);
  long report[2] = {0, 0};
  const ssize_t got = read(result[0], report, sizeof report);
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
  EXPECT_EQ(report[0], kEntries);
  const long raw_kib = static_cast<long>(raw_bytes / 1024);
  EXPECT_LT(report[1], 2 * raw_kib) << "peak growth " << report[1] << " KiB for " << raw_kib << " KiB of listing";
  RecordProperty("peak_growth_kib", std::to_string(report[1]));
  RecordProperty("listing_kib", std::to_string(raw_kib));
#endif
}
