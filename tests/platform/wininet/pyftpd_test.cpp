// The client against pyftpdlib: the exact commands it sends, the session
// rules (current directory, one search per connection, handles), transfers
// checked byte for byte on both sides, and names on UTF-8 and GBK servers.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "client_helpers.h"
#include "platform/text/text.h"
#include "platform/wininet/file_time.h"
#include "support/ftp_servers.h"

using namespace wininet_test;
using test_support::PyFtpdOptions;
using test_support::PyFtpdServer;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

namespace {

using Commands = std::vector<std::string>;

class PyFtpd : public ::testing::Test {
 protected:
  void start(PyFtpdOptions options = {}) {
    server_ = std::make_unique<PyFtpdServer>(options);
    ASSERT_NE(server_->start(root_.path(), "alice", "s3cret!"), 0) << server_->server_output();
  }
  Connection connect(Options options = quick_options(), uint32_t flags = 0) {
    return Connection(server_->host(), server_->port(), "alice", "s3cret!", options, flags);
  }

  TempDir root_;
  TempDir local_;
  std::unique_ptr<PyFtpdServer> server_;
};

std::string random_bytes(std::size_t n) {
  std::mt19937 gen(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Names of the temporary files a download may have left in a folder: the
// tests' folders hold no hidden files of their own.
std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(".")) out.push_back(e.path().filename());
  }
  return out;
}

}  // namespace

TEST_F(PyFtpd, ConnectLogsInAndCloseQuits) {
  start();
  {
    Connection c = connect();
    ASSERT_NE(c.connection, 0u) << error_name(last_error().code) << " " << last_error().reply_text;
    EXPECT_NE(c.session, c.connection);
  }
  EXPECT_EQ(server_->commands(), (Commands{"USER alice", "PASS ****", "FEAT", "OPTS UTF8 ON", "QUIT"}));
}

TEST_F(PyFtpd, CommandSequenceOfListGetPutDelete) {
  write_file(root_ / "a.txt", "hello\n");
  write_file(local_ / "up.bin", "data");
  start();
  Connection c = connect();
  ASSERT_NE(c.connection, 0u);

  server_->clear_commands();
  EXPECT_EQ(list_all(c).size(), 1u);
  EXPECT_EQ(without_addresses(server_->commands()), (Commands{"PORT", "MLSD"}));

  server_->clear_commands();
  EXPECT_TRUE(ftp_get_file(c, "a.txt", local_ / "a.txt", true, kTransferBinary));
  EXPECT_TRUE(ftp_put_file(c, local_ / "up.bin", "up.bin", kTransferBinary));
  EXPECT_TRUE(ftp_get_file(c, "a.txt", local_ / "a2.txt", true, kTransferAscii));
  EXPECT_TRUE(ftp_delete_file(c, "up.bin"));
  // TYPE only when it changes.
  EXPECT_EQ(without_addresses(server_->commands()),
            (Commands{"TYPE I", "PORT", "RETR a.txt", "PORT", "STOR up.bin", "TYPE A", "PORT", "RETR a.txt",
                      "DELE up.bin"}));
  EXPECT_FALSE(fs::exists(root_ / "up.bin"));
}

TEST_F(PyFtpd, CurrentDirectoryIsTheServers) {
  fs::create_directories(root_ / "sub dir" / "内层");
  start();
  Connection c = connect();
  EXPECT_EQ(ftp_get_current_directory(c), "/");
  EXPECT_TRUE(ftp_set_current_directory(c, "sub dir"));
  EXPECT_EQ(ftp_get_current_directory(c), "/sub dir");
  EXPECT_TRUE(ftp_set_current_directory(c, "/sub dir/内层"));
  EXPECT_EQ(ftp_get_current_directory(c), "/sub dir/内层");

  EXPECT_FALSE(ftp_set_current_directory(c, "missing"));
  EXPECT_EQ(last_error().code, Error::server_refused);
  EXPECT_EQ(last_error().reply_code, 550);
  EXPECT_EQ(ftp_get_current_directory(c), "/sub dir/内层");
}

TEST_F(PyFtpd, ListingEntriesAndAttributes) {
  fs::create_directories(root_ / "sub dir");
  write_file(root_ / "a.txt", "12345");
  write_file(root_ / "name with  spaces.txt", "");
  write_file(root_ / "中文.txt", "x");
  fs::create_symlink("a.txt", root_ / "link");
  for (bool mlsd : {true, false}) {
    SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
    start(PyFtpdOptions{.mlsd = mlsd});
    Connection c = connect();
    const auto entries = list_all(c);
    ASSERT_EQ(entries.size(), 5u);
    const FindData* folder = entry_named(entries, "sub dir");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->attributes, kAttributeDirectory);
    EXPECT_EQ(folder->size, 0u);
    const FindData* file = entry_named(entries, "a.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->attributes, kAttributeNormal);
    EXPECT_EQ(file->size, 5u);
    EXPECT_EQ(file->time_is_utc, mlsd);
    // pyftpdlib writes UTC times in both listings; LIST drops the seconds.
    const auto mtime = fs::last_write_time(root_ / "a.txt");
    const auto unix_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::file_clock::to_sys(mtime).time_since_epoch())
                                  .count();
    const auto listed = static_cast<int64_t>(file->last_write_time);
    const auto expected = static_cast<int64_t>(platform::kernel32::file_time_from_unix(unix_seconds, 0));
    EXPECT_LE(std::abs(listed - expected) / static_cast<int64_t>(kTicksPerSecond), mlsd ? 1 : 60);
    EXPECT_TRUE(entry_named(entries, "name with  spaces.txt"));
    EXPECT_TRUE(entry_named(entries, "中文.txt"));
    EXPECT_TRUE(entry_named(entries, "link"));
    server_->stop();
  }
}

// A file whose name holds CR LF reaches the client as two lines; the second
// must not list as a file of its own, which a delete would then name.
TEST_F(PyFtpd, NameWithALineBreakListsNoPhantomFile) {
  write_file(root_ / "evil\r\nDELE victim.txt", "x");
  write_file(root_ / "ok.txt", "y");
  for (bool mlsd : {true, false}) {
    SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
    start(PyFtpdOptions{.mlsd = mlsd});
    Connection c = connect();
    const auto entries = list_all(c);
    EXPECT_TRUE(entry_named(entries, "ok.txt"));
    for (const FindData& e : entries) {
      EXPECT_EQ(e.name.find("victim"), std::string::npos) << e.name;
    }
    server_->stop();
  }
}

TEST_F(PyFtpd, OneSearchPerConnection) {
  write_file(root_ / "a.txt", "a");
  write_file(root_ / "b.doc", "b");
  start();
  Connection c = connect();

  server_->clear_commands();
  FindFirstResult first = ftp_find_first_file(c, "*.*");
  ASSERT_NE(first.find, 0u);
  // A second search while the first is open fails, also after its end.
  EXPECT_EQ(ftp_find_first_file(c).find, 0u);
  EXPECT_EQ(last_error().code, Error::search_in_progress);
  EXPECT_TRUE(internet_find_next_file(first.find));
  EXPECT_FALSE(internet_find_next_file(first.find));
  EXPECT_EQ(last_error().code, Error::no_more_files);
  EXPECT_FALSE(internet_find_next_file(first.find));
  EXPECT_EQ(ftp_find_first_file(c).find, 0u);

  // Closing the search frees the connection for the next one; the mask is ours.
  EXPECT_TRUE(internet_close_handle(first.find));
  EXPECT_FALSE(internet_find_next_file(first.find));
  EXPECT_EQ(last_error().code, Error::invalid_handle);
  const auto txt = list_all(c, "*.TXT");
  ASSERT_EQ(txt.size(), 1u);
  EXPECT_EQ(txt[0].name, "a.txt");
  EXPECT_TRUE(list_all(c, "*.exe").empty());
  EXPECT_EQ(last_error().code, Error::no_more_files);
  // The mask never reaches the server.
  for (const std::string& cmd : server_->commands()) EXPECT_EQ(cmd.find("*"), std::string::npos) << cmd;
}

TEST_F(PyFtpd, EmptyFolderLeavesNoSearchOpen) {
  fs::create_directories(root_ / "empty");
  write_file(root_ / "empty.not", "");
  start();
  Connection c = connect();
  ASSERT_TRUE(ftp_set_current_directory(c, "empty"));
  FindFirstResult r = ftp_find_first_file(c);
  EXPECT_EQ(r.find, 0u);
  EXPECT_FALSE(r.entry);
  EXPECT_EQ(last_error().code, Error::no_more_files);
  ASSERT_TRUE(ftp_set_current_directory(c, "/"));
  EXPECT_EQ(list_all(c).size(), 2u);
}

TEST_F(PyFtpd, ClosingHandles) {
  write_file(root_ / "a.txt", "a");
  start();
  EXPECT_FALSE(internet_close_handle(0));
  const Handle session = internet_open("FTP Control", kOpenTypeDirect, 0, quick_options());
  const Handle c1 = internet_connect(session, "127.0.0.1", server_->port(), "alice", "s3cret!");
  const Handle c2 = internet_connect(session, "127.0.0.1", server_->port(), "alice", "s3cret!");
  ASSERT_NE(c1, 0u);
  ASSERT_NE(c2, 0u);
  const FindFirstResult f1 = ftp_find_first_file(c1);
  ASSERT_NE(f1.find, 0u);
  // Each connection has its own search.
  EXPECT_NE(ftp_find_first_file(c2).find, 0u);

  EXPECT_TRUE(internet_close_handle(c1));
  EXPECT_FALSE(internet_close_handle(c1));
  EXPECT_FALSE(internet_find_next_file(f1.find));
  EXPECT_EQ(last_error().code, Error::invalid_handle);
  EXPECT_FALSE(ftp_get_current_directory(c1));

  EXPECT_TRUE(internet_close_handle(session));
  EXPECT_FALSE(ftp_get_current_directory(c2));
  EXPECT_EQ(last_error().code, Error::invalid_handle);
  EXPECT_EQ(internet_connect(session, "127.0.0.1", server_->port(), "alice", "s3cret!"), 0u);
}

TEST_F(PyFtpd, BinaryTransfersAreByteExact) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));
  const std::string big = random_bytes(3 * 1024 * 1024 + 17) + "\r\n\n\r";
  write_file(root_ / "bytes.bin", all_bytes);
  write_file(local_ / "big.bin", big);
  write_file(local_ / "empty.bin", "");
  start();
  Connection c = connect();

  ASSERT_TRUE(ftp_get_file(c, "bytes.bin", local_ / "bytes.bin", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "bytes.bin"), all_bytes);
  ASSERT_TRUE(ftp_put_file(c, local_ / "big.bin", "big.bin", kTransferBinary));
  EXPECT_EQ(read_file(root_ / "big.bin"), big);
  ASSERT_TRUE(ftp_get_file(c, "big.bin", local_ / "big-back.bin", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "big-back.bin"), big);
  ASSERT_TRUE(ftp_put_file(c, local_ / "empty.bin", "empty.bin", kTransferBinary));
  EXPECT_TRUE(fs::exists(root_ / "empty.bin"));
  EXPECT_EQ(fs::file_size(root_ / "empty.bin"), 0u);
  EXPECT_TRUE(leftovers(local_.path()).empty());
}

TEST_F(PyFtpd, AsciiTransfersConvertLineEnds) {
  // Both ends convert in ASCII mode, so a Unix text file arrives as it was;
  // the network form (CR LF) is checked against the scripted server.
  write_file(local_ / "unix.txt", "one\ntwo\n\nlast");
  write_file(root_ / "server.txt", "a\nb\n");
  start();
  Connection c = connect();
  ASSERT_TRUE(ftp_put_file(c, local_ / "unix.txt", "unix.txt", kTransferAscii));
  EXPECT_EQ(read_file(root_ / "unix.txt"), "one\ntwo\n\nlast");
  ASSERT_TRUE(ftp_get_file(c, "server.txt", local_ / "server.txt", true, kTransferAscii));
  EXPECT_EQ(read_file(local_ / "server.txt"), "a\nb\n");
}

TEST_F(PyFtpd, FailIfExistsNeverReplacesAndOverwriteDoes) {
  write_file(root_ / "a.txt", "server");
  write_file(local_ / "a.txt", "local");
  start();
  Connection c = connect();
  server_->clear_commands();
  EXPECT_FALSE(ftp_get_file(c, "a.txt", local_ / "a.txt", true, kTransferBinary));
  EXPECT_EQ(last_error().code, Error::file_exists);
  EXPECT_EQ(read_file(local_ / "a.txt"), "local");
  EXPECT_TRUE(server_->commands().empty());  // refused before anything was fetched

  EXPECT_TRUE(ftp_get_file(c, "a.txt", local_ / "a.txt", false, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "a.txt"), "server");
  EXPECT_TRUE(leftovers(local_.path()).empty());
}

TEST_F(PyFtpd, FailedDownloadLeavesNothingAndKeepsTheOldFile) {
  write_file(local_ / "keep.txt", "precious");
  start();
  Connection c = connect();
  EXPECT_FALSE(ftp_get_file(c, "missing.txt", local_ / "missing.txt", true, kTransferBinary));
  EXPECT_EQ(last_error().code, Error::server_refused);
  EXPECT_EQ(last_error().reply_code, 550);
  EXPECT_FALSE(fs::exists(local_ / "missing.txt"));
  EXPECT_FALSE(ftp_get_file(c, "missing.txt", local_ / "keep.txt", false, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "keep.txt"), "precious");
  EXPECT_TRUE(leftovers(local_.path()).empty());
  // The connection is still in step with the server.
  EXPECT_EQ(ftp_get_current_directory(c), "/");
}

TEST_F(PyFtpd, PutRefusesWhatIsNotARegularFile) {
  fs::create_directories(local_ / "folder");
  start();
  Connection c = connect();
  server_->clear_commands();
  EXPECT_FALSE(ftp_put_file(c, local_ / "missing", "x", kTransferBinary));
  EXPECT_EQ(last_error().code, Error::local_file_error);
  EXPECT_FALSE(ftp_put_file(c, local_ / "folder", "x", kTransferBinary));
  EXPECT_FALSE(ftp_put_file(c, "/dev/zero", "x", kTransferBinary));
  EXPECT_TRUE(server_->commands().empty());
}

TEST_F(PyFtpd, ChineseNamesOnAUtf8Server) {
  fs::create_directories(root_ / "中文 目录");
  write_file(root_ / "中文 目录" / "报告.txt", "utf8");
  write_file(local_ / "上传.txt", "up");
  start();
  Connection c = connect();
  ASSERT_TRUE(ftp_set_current_directory(c, "中文 目录"));
  EXPECT_EQ(ftp_get_current_directory(c), "/中文 目录");
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "报告.txt");
  ASSERT_TRUE(ftp_get_file(c, "报告.txt", local_ / "报告.txt", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "报告.txt"), "utf8");
  ASSERT_TRUE(ftp_put_file(c, local_ / "上传.txt", "上传.txt", kTransferBinary));
  EXPECT_EQ(read_file(root_ / "中文 目录" / "上传.txt"), "up");
}

TEST_F(PyFtpd, GbkNamesOnAServerWithoutUtf8) {
  const std::string folder_gbk = *platform::text::utf8_to_gb18030("中文目录");
  const std::string file_gbk = *platform::text::utf8_to_gb18030("报告.txt");
  fs::create_directories(root_ / folder_gbk);
  write_file(root_ / folder_gbk / file_gbk, "gbk");
  write_file(local_ / "上传.txt", "up");
  start(PyFtpdOptions{.utf8 = false});
  Connection c = connect();
  ASSERT_NE(c.connection, 0u);

  const auto top = list_all(c);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "中文目录");
  EXPECT_EQ(top[0].attributes, kAttributeDirectory);
  ASSERT_TRUE(ftp_set_current_directory(c, "中文目录"));
  EXPECT_EQ(ftp_get_current_directory(c), "/中文目录");
  ASSERT_TRUE(ftp_get_file(c, "报告.txt", local_ / "报告.txt", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "报告.txt"), "gbk");
  ASSERT_TRUE(ftp_put_file(c, local_ / "上传.txt", "上传.txt", kTransferBinary));
  EXPECT_EQ(read_file(root_ / folder_gbk / *platform::text::utf8_to_gb18030("上传.txt")), "up");

  // No OPTS UTF8, and the names went out as GBK bytes.
  const auto commands = server_->commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "OPTS UTF8 ON"), 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "CWD " + folder_gbk), 1);
}

TEST_F(PyFtpd, LoginRefusedAndUnreachablePort) {
  start();
  std::vector<std::string> log;
  Options options = quick_options();
  options.command_log = [&](std::string_view line) { log.emplace_back(line); };
  Connection wrong(server_->host(), server_->port(), "alice", "wrong-password", options);
  EXPECT_EQ(wrong.connection, 0u);
  EXPECT_EQ(last_error().code, Error::login_failed);
  EXPECT_EQ(last_error().reply_code, 530);
  for (const std::string& line : log) EXPECT_EQ(line.find("wrong-password"), std::string::npos) << line;
  EXPECT_NE(std::find(log.begin(), log.end(), "> PASS ****"), log.end());

  const uint16_t port = server_->port();
  server_->stop();
  const auto start_time = std::chrono::steady_clock::now();
  Connection refused("127.0.0.1", port, "alice", "s3cret!");
  EXPECT_EQ(refused.connection, 0u);
  EXPECT_EQ(last_error().code, Error::cannot_connect);
  EXPECT_LT(std::chrono::steady_clock::now() - start_time, std::chrono::seconds(2));
}

TEST_F(PyFtpd, HostNamesAreResolved) {
  start();
  // "localhost" may resolve to ::1 first, where nothing listens: the next address is tried.
  Connection c("localhost", server_->port(), "alice", "s3cret!");
  EXPECT_NE(c.connection, 0u) << error_name(last_error().code);
  Connection empty("", server_->port(), "alice", "s3cret!");
  EXPECT_EQ(empty.connection, 0u);
  EXPECT_EQ(last_error().code, Error::invalid_argument);
}

TEST_F(PyFtpd, ArgumentsWithLineBreaksAreNeverSent) {
  start();
  Connection c = connect();
  server_->clear_commands();
  EXPECT_FALSE(ftp_set_current_directory(c, "x\r\nDELE a.txt"));
  EXPECT_EQ(last_error().code, Error::invalid_argument);
  EXPECT_FALSE(ftp_delete_file(c, std::string("a\0b", 3)));
  EXPECT_FALSE(ftp_delete_file(c, ""));
  EXPECT_TRUE(server_->commands().empty());
  Connection bad_user(server_->host(), server_->port(), "alice\r\nSITE x", "s3cret!");
  EXPECT_EQ(bad_user.connection, 0u);
  EXPECT_EQ(last_error().code, Error::invalid_argument);
}

TEST_F(PyFtpd, PassiveModeWhenAsked) {
  write_file(root_ / "a.txt", "passive");
  start();
  Connection c = connect(quick_options(), kFlagPassive);
  ASSERT_NE(c.connection, 0u);
  server_->clear_commands();
  EXPECT_EQ(list_all(c).size(), 1u);
  ASSERT_TRUE(ftp_get_file(c, "a.txt", local_ / "a.txt", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "a.txt"), "passive");
  EXPECT_EQ(server_->commands(), (Commands{"EPSV", "MLSD", "TYPE I", "EPSV", "RETR a.txt"}));
}

TEST_F(PyFtpd, Ipv6Loopback) {
  if (!test_support::have_ipv6_loopback()) GTEST_SKIP() << "no ::1 on this machine";
  write_file(root_ / "six.txt", "v6");
  start(PyFtpdOptions{.host = "::1"});
  for (const char* host : {"::1", "[::1]"}) {
    SCOPED_TRACE(host);
    Connection c(host, server_->port(), "alice", "s3cret!");
    ASSERT_NE(c.connection, 0u) << error_name(last_error().code);
    EXPECT_EQ(list_all(c).size(), 1u);
    const fs::path target = local_ / (std::string("six-") + (host[0] == '[' ? "b" : "a"));
    ASSERT_TRUE(ftp_get_file(c, "six.txt", target, true, kTransferBinary));
    EXPECT_EQ(read_file(target), "v6");
  }
  const auto commands = without_addresses(server_->commands());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "EPRT"), commands.end());
  Connection passive("::1", server_->port(), "alice", "s3cret!", quick_options(), kFlagPassive);
  ASSERT_NE(passive.connection, 0u);
  EXPECT_EQ(list_all(passive).size(), 1u);
}
