// The client against ProFTPD, the second real server: its login folder, its
// MLSD and Unix LIST output, and transfers in both modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "client_helpers.h"
#include "support/ftp_servers.h"

using namespace wininet_test;
using test_support::ProFtpdServer;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

namespace {

class ProFtpd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "sub dir");
    fs::create_directories(root_ / "中文目录");
    write_file(root_ / "a.txt", "hello\n");
    write_file(root_ / "name with  spaces.txt", "12");
    ASSERT_NE(server_.start(root_.path(), "alice", "s3cret!"), 0) << server_.server_output();
  }
  Connection connect(Options options = quick_options(), uint32_t flags = 0) {
    return Connection(server_.host(), server_.port(), "alice", "s3cret!", options, flags);
  }
  // Paths relative to the login folder, which is a host path when the
  // server cannot lock the user into the root.
  std::string remote(const std::string& name) const {
    const std::string base = server_.login_folder();
    return base == "/" ? "/" + name : base + "/" + name;
  }

  TempDir root_;
  TempDir local_;
  ProFtpdServer server_;
};

}  // namespace

TEST_F(ProFtpd, LoginFolderAndFolderChanges) {
  Connection c = connect();
  ASSERT_NE(c.connection, 0u) << error_name(last_error().code) << " " << last_error().reply_text;
  EXPECT_EQ(ftp_get_current_directory(c), server_.login_folder());
  EXPECT_TRUE(ftp_set_current_directory(c, "sub dir"));
  EXPECT_EQ(ftp_get_current_directory(c), remote("sub dir"));
  EXPECT_TRUE(ftp_set_current_directory(c, remote("中文目录")));
  EXPECT_EQ(ftp_get_current_directory(c), remote("中文目录"));
  EXPECT_FALSE(ftp_set_current_directory(c, "missing"));
  EXPECT_EQ(last_error().reply_code, 550);
}

TEST_F(ProFtpd, MlsdAndUnixListGiveTheSameEntries) {
  for (bool mlsd : {true, false}) {
    SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
    Options options = quick_options();
    options.use_mlsd = mlsd;
    Connection c = connect(options);
    const auto entries = list_all(c);
    // No "." or ".." (MLSD sends cdir and pdir entries).
    ASSERT_EQ(entries.size(), 4u);
    for (const char* folder : {"sub dir", "中文目录"}) {
      const FindData* e = entry_named(entries, folder);
      ASSERT_TRUE(e) << folder;
      EXPECT_EQ(e->attributes, kAttributeDirectory);
    }
    const FindData* spaced = entry_named(entries, "name with  spaces.txt");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->attributes, kAttributeNormal);
    EXPECT_EQ(spaced->size, 2u);
    EXPECT_EQ(spaced->time_is_utc, mlsd);
    EXPECT_NE(spaced->last_write_time, 0u);
    const auto commands = without_addresses(server_.commands());
    EXPECT_NE(std::find(commands.begin(), commands.end(), mlsd ? "MLSD" : "LIST"), commands.end());
  }
}

TEST_F(ProFtpd, TransfersInBothModesAndDelete) {
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7));
  write_file(local_ / "bytes.bin", bytes);
  write_file(local_ / "text.txt", "x\ny\n");
  for (uint32_t flags : {0u, kFlagPassive}) {
    SCOPED_TRACE(flags ? "passive" : "active");
    Connection c = connect(quick_options(), flags);
    ASSERT_NE(c.connection, 0u);
    ASSERT_TRUE(ftp_put_file(c, local_ / "bytes.bin", "bytes.bin", kTransferBinary))
        << error_name(last_error().code) << " " << last_error().reply_text;
    EXPECT_EQ(read_file(root_ / "bytes.bin"), bytes);
    ASSERT_TRUE(ftp_get_file(c, "bytes.bin", local_ / "back.bin", false, kTransferBinary));
    EXPECT_EQ(read_file(local_ / "back.bin"), bytes);

    ASSERT_TRUE(ftp_put_file(c, local_ / "text.txt", "text.txt", kTransferAscii));
    EXPECT_EQ(read_file(root_ / "text.txt"), "x\ny\n");
    ASSERT_TRUE(ftp_get_file(c, "text.txt", local_ / "text-back.txt", false, kTransferAscii));
    EXPECT_EQ(read_file(local_ / "text-back.txt"), "x\ny\n");

    EXPECT_TRUE(ftp_delete_file(c, "bytes.bin"));
    EXPECT_FALSE(fs::exists(root_ / "bytes.bin"));
    EXPECT_FALSE(ftp_delete_file(c, "bytes.bin"));
    EXPECT_EQ(last_error().code, Error::server_refused);
  }
}

TEST_F(ProFtpd, ChineseNamesTravelBothWays) {
  write_file(local_ / "上传 文件.txt", "上传");
  Connection c = connect();
  ASSERT_TRUE(ftp_set_current_directory(c, "中文目录"));
  ASSERT_TRUE(ftp_put_file(c, local_ / "上传 文件.txt", "上传 文件.txt", kTransferBinary));
  EXPECT_EQ(read_file(root_ / "中文目录" / "上传 文件.txt"), "上传");
  const auto entries = list_all(c);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "上传 文件.txt");
  ASSERT_TRUE(ftp_get_file(c, entries[0].name, local_ / "下载.txt", true, kTransferBinary));
  EXPECT_EQ(read_file(local_ / "下载.txt"), "上传");
}
