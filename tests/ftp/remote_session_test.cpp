// The session object against real FTP servers started on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ftp/nvo_ftp.h"
#include "in_temp_folder.h"
#include "platform/settings/settings.h"
#include "support/ftp_servers.h"

using ftp::nvo_ftp;
using test_support::read_file;
using test_support::write_file;

namespace {

enum class ServerKind { pyftpdlib, proftpd };

std::string kind_name(const ::testing::TestParamInfo<ServerKind>& info) {
  return info.param == ServerKind::pyftpdlib ? "pyftpdlib" : "proftpd";
}

class RemoteSession : public InTempFolder, public ::testing::WithParamInterface<ServerKind> {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    platform::settings::set_override("Ftp", "ConnectTimeout", "3");
    platform::settings::set_override("Ftp", "ReplyTimeout", "5");
    platform::settings::set_override("Ftp", "DataTimeout", "5");
    write_file(root_ / "a.txt", "line 1\nline 2\n");
    write_file(root_ / "中文 名.bin", std::string("\0\r\n\x01\xff", 5));
    std::filesystem::create_directory(root_ / "sub");
    std::filesystem::create_directory(root_ / "empty");
    if (GetParam() == ServerKind::pyftpdlib) {
      auto server = std::make_unique<test_support::PyFtpdServer>();
      port_ = server->start(root_.path(), "alice", "s3cret");
      login_folder_ = "/";
      server_ = std::move(server);
    } else {
      auto server = std::make_unique<test_support::ProFtpdServer>();
      port_ = server->start(root_.path(), "alice", "s3cret");
      login_folder_ = server->login_folder();
      server_ = std::move(server);
    }
    ASSERT_NE(port_, 0) << server_->server_output();
  }
  void TearDown() override {
    platform::settings::clear_overrides();
    InTempFolder::TearDown();
  }

  bool connect() { return n_ftp.uf_ftpconnect("127.0.0.1", "alice", "s3cret", port_) != 0; }
  std::string in_root(const std::string& name) const {
    return login_folder_ == "/" ? "/" + name : login_folder_ + "/" + name;
  }
  std::vector<std::string> names_listed() {
    std::vector<std::string> names;
    for (std::string r = n_ftp.uf_remotefilelist("*.*"); r != "?"; r = n_ftp.uf_remotefilelist("*.*"))
      names.push_back(nvo_ftp::uf_cutstring(r, "?", 1) + "|" + nvo_ftp::uf_cutstring(r, "?", 2));
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempDir root_;
  std::unique_ptr<test_support::FtpServerProcess> server_;
  uint16_t port_ = 0;
  std::string login_folder_;
  nvo_ftp n_ftp;
};

}  // namespace

TEST_P(RemoteSession, ListsTheFolderOncePerConnection) {
  ASSERT_TRUE(connect());
  EXPECT_EQ(n_ftp.uf_ftpgetcurrentdir(), login_folder_);
  const std::vector<std::string> expected{"a.txt|14", "empty|-1", "sub|-1", "中文 名.bin|5"};
  EXPECT_EQ(names_listed(), expected);
  EXPECT_EQ(n_ftp.uf_remotefilelist("*.*"), "?");
  // A second connect keeps the old listing position: still at its end.
  ASSERT_TRUE(connect());
  EXPECT_EQ(n_ftp.uf_remotefilelist("*.*"), "?");
  // Closing and connecting again starts a fresh listing.
  EXPECT_TRUE(n_ftp.uf_internetclose());
  ASSERT_TRUE(connect());
  EXPECT_EQ(names_listed(), expected);
  // An empty folder: "?" at once, and the next call tries a new search.
  EXPECT_TRUE(n_ftp.uf_internetclose());
  ASSERT_TRUE(connect());
  ASSERT_TRUE(n_ftp.uf_ftpsetcurrentdir(in_root("empty")));
  EXPECT_EQ(n_ftp.uf_ftpgetcurrentdir(), in_root("empty"));
  EXPECT_EQ(n_ftp.uf_remotefilelist("*.*"), "?");
  ASSERT_TRUE(n_ftp.uf_ftpsetcurrentdir(login_folder_));
  EXPECT_EQ(nvo_ftp::uf_cutstring(n_ftp.uf_remotefilelist("a.*"), "?", 1), "a.txt");
  EXPECT_TRUE(box_texts().empty());
}

TEST_P(RemoteSession, GetsAndPutsInBothModesWithOverwriteRules) {
  ASSERT_TRUE(connect());
  n_ftp.uf_sendmode("bin");
  ASSERT_TRUE(n_ftp.uf_ftpgetfile(in_root("中文 名.bin"), "中文 名.bin"));
  EXPECT_EQ(read_file(dir_ / "中文 名.bin"), std::string("\0\r\n\x01\xff", 5));

  n_ftp.uf_sendmode("ASSIC");
  write_file(dir_ / "a.txt", "old");
  EXPECT_FALSE(n_ftp.uf_ftpgetfile(in_root("a.txt"), "a.txt"));
  EXPECT_EQ(read_file(dir_ / "a.txt"), "old");
  n_ftp.uf_overfile(true);
  ASSERT_TRUE(n_ftp.uf_ftpgetfile(in_root("a.txt"), "a.txt"));
  EXPECT_EQ(read_file(dir_ / "a.txt"), "line 1\nline 2\n");

  write_file(dir_ / "up load.dat", std::string("\x00\x01\r\n\xfe", 5));
  n_ftp.uf_sendmode("BIN");
  ASSERT_TRUE(n_ftp.uf_ftpputfile(folder_ + "\\up load.dat", "up load.dat"));
  EXPECT_EQ(read_file(root_ / "up load.dat"), std::string("\x00\x01\r\n\xfe", 5));

  ASSERT_TRUE(n_ftp.uf_ftpdeletefile(in_root("up load.dat")));
  EXPECT_FALSE(std::filesystem::exists(root_ / "up load.dat"));
  EXPECT_FALSE(n_ftp.uf_ftpdeletefile(in_root("up load.dat")));
  EXPECT_TRUE(box_texts().empty());
}

TEST_P(RemoteSession, OnlyLocalNamesThatLeaveTheFolderAreRefused) {
  ASSERT_TRUE(connect());
  n_ftp.uf_overfile(true);
  // "C:x.txt" is drive-relative: on another drive it lands in that drive's folder.
  for (const char* bad : {"../escaped.txt", "..\\escaped.txt", "sub/x.txt", "C:x.txt", "c:x.txt", "..", ".", ""})
    EXPECT_FALSE(n_ftp.uf_ftpgetfile(in_root("a.txt"), bad)) << bad;
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escaped.txt"));
  // A colon that is not the drive form is part of the name.
  for (const char* good : {"12:30.log", "1:x.txt", ":x.txt", "a.txt:"}) {
    ASSERT_TRUE(n_ftp.uf_ftpgetfile(in_root("a.txt"), good)) << good;
    EXPECT_EQ(read_file(dir_ / good), "line 1\nline 2\n") << good;
  }
}

TEST_P(RemoteSession, GetsAFileWhoseNameTakesEveryByteAFolderAllows) {
  std::string name;
  for (int i = 0; i < 85; ++i) name += "中";  // 255 bytes, the most a name may have
  write_file(root_ / name, "long");
  ASSERT_TRUE(connect());
  ASSERT_TRUE(n_ftp.uf_ftpgetfile(in_root(name), name));
  EXPECT_EQ(read_file(dir_ / name), "long");
  write_file(root_ / name, "longer");
  n_ftp.uf_overfile(true);
  ASSERT_TRUE(n_ftp.uf_ftpgetfile(in_root(name), name));
  EXPECT_EQ(read_file(dir_ / name), "longer");
  std::vector<std::string> here;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) here.push_back(e.path().filename());
  EXPECT_EQ(here, std::vector<std::string>{name});
}

TEST_P(RemoteSession, FailuresShowTheirBoxes) {
  EXPECT_EQ(n_ftp.uf_ftpgetcurrentdir(), "?");
  EXPECT_FALSE(n_ftp.uf_internetclose());
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"请先连接FTP服务器。"}));
  platform::runtime::runtime().boxes.clear();

  EXPECT_EQ(n_ftp.uf_ftpconnect("127.0.0.1", "alice", "wrong", port_), 0);
  EXPECT_EQ(n_ftp.uf_ftpconnect("", "alice", "s3cret", port_), 0);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"不能连接主机 127.0.0.1 。", "不能连接主机  。"}));
  for (const auto& box : platform::runtime::runtime().boxes.shown()) EXPECT_EQ(box.text.find("wrong"), std::string::npos);
  EXPECT_FALSE(n_ftp.uf_isconnected());

  platform::runtime::runtime().boxes.clear();
  ASSERT_TRUE(connect());
  EXPECT_FALSE(n_ftp.uf_ftpsetcurrentdir(in_root("missing")));
  EXPECT_EQ(n_ftp.uf_ftpgetcurrentdir(), login_folder_);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"设置远程目录错误。"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteSession, ::testing::Values(ServerKind::pyftpdlib, ServerKind::proftpd),
                         kind_name);

TEST(RemoteSessionModes, SendModeAndUnreachableHost) {
  platform::runtime::runtime().reset();
  nvo_ftp n_ftp;
  struct Case { const char* mode; int32_t want; } cases[] = {
      {"bin", 2}, {"BIN", 2}, {"Bin", 2}, {"ASSIC", 1}, {"", 1}, {"binary", 1}, {" BIN", 1}};
  for (const auto& c : cases) {
    n_ftp.uf_sendmode(c.mode);
    EXPECT_EQ(n_ftp.transfer_type(), c.want) << c.mode;
  }
  // Nothing listens on port 1 of the loopback address.
  platform::settings::set_override("Ftp", "ConnectTimeout", "2");
  EXPECT_EQ(n_ftp.uf_ftpconnect("127.0.0.1", "u", "p", 1), 0);
  ASSERT_EQ(platform::runtime::runtime().boxes.shown().size(), 1u);
  EXPECT_EQ(platform::runtime::runtime().boxes.last()->text, "不能连接主机 127.0.0.1 。");
  platform::settings::clear_overrides();
  platform::runtime::runtime().reset();
}
