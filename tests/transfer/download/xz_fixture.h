// Tests of the download window against a server that takes "\" as a path
// separator (one per suite), on a prepared tree rebuilt for every test,
// with the host variables filled in as the host would and alice's Ftp.Dat
// entry, which gives the port.
//
//   server root
//   top.txt                         (4)
//   文件管理/B2/A1/                 the start folder of "A1,B2"
//     report.txt                    (9)
//     X/x.txt                       (5)
//     X/Y/y.txt                     (3)
//     empty/
//   文件管理/E/Z/                   the start folder of "Z,E", empty
//   ftp/共享资料/一般文件/X/guide.txt  (6)
//   ftp/共享资料/加密文件/sealed.bin    (8)
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ftp_servers.h"
#include "transfer/download/w_xz.h"
#include "transfer/host_variables.h"
#include "transfer/tree_fixture.h"
#include "transfer/window_fixture.h"

namespace transfer_test {

using Names = std::vector<std::string>;

class XzTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<test_support::TempDir>();
    server_ = std::make_unique<test_support::PyFtpdServer>(test_support::PyFtpdOptions{.backslash = true});
    server_->start(root_->path(), "alice", "s3cret");
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NE(server_->port(), 0) << server_->server_output();
    for (const auto& entry : fs::directory_iterator(root_->path())) fs::remove_all(entry.path());
    const fs::path r = root_->path();
    const fs::path start = r / "文件管理" / "B2" / "A1";
    fs::create_directories(start / "X" / "Y");
    fs::create_directories(start / "empty");
    fs::create_directories(r / "文件管理" / "E" / "Z");
    fs::create_directories(r / "ftp" / "共享资料" / "一般文件" / "X");
    fs::create_directories(r / "ftp" / "共享资料" / "加密文件");
    put(r / "top.txt", content(4, 't'));
    put(start / "report.txt", content(9, 'r'));
    put(start / "X" / "x.txt", content(5, 'x'));
    put(start / "X" / "Y" / "y.txt", content(3, 'y'));
    put(r / "ftp" / "共享资料" / "一般文件" / "X" / "guide.txt", content(6, 'g'));
    put(r / "ftp" / "共享资料" / "加密文件" / "sealed.bin", content(8, 's'));
    put(dir_ / "up.txt", content(12, 'u'));
    write_alice_entry(server_->port());
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
    server_->clear_commands();
  }
  void TearDown() override {
    transfer::host_variables() = {};
    WindowTest::TearDown();
  }

  // alice's entry, its password in clear so that a connect matches it at
  // once; it is where the window takes its port from.
  void write_alice_entry(uint16_t port) const {
    write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                   "UserName=alice", "PassWord=s3cret", "Port=" + std::to_string(port)});
  }

  static transfer::w_xz& open(const std::string& parameter) {
    return rt::runtime().open_window<transfer::w_xz>(parameter);
  }

  static void put(const fs::path& path, const std::string& bytes) { test_support::write_file(path, bytes); }
  static std::string remote_file(const fs::path& relative) { return test_support::read_file(root_->path() / relative); }
  std::string local_file(const std::string& name) const { return test_support::read_file(dir_ / name); }

  // ---- The panes as a person sees them, and what a person does to them.
  static Names names(const filelist::uo_datawindow& pane) {
    Names out;
    for (int32_t row = 1; row <= pane.RowCount(); ++row) out.push_back(pane.GetItemString(row, "filename"));
    return out;
  }
  static int32_t row_named(const filelist::uo_datawindow& pane, const std::string& name) {
    for (int32_t row = 1; row <= pane.RowCount(); ++row)
      if (pane.GetItemString(row, "filename") == name) return row;
    return 0;
  }
  static void click(filelist::uo_datawindow& pane, const std::string& name, bool ctrl = false) {
    const int32_t row = row_named(pane, name);
    ASSERT_GT(row, 0) << name;
    rt::KeyState& keys = rt::runtime().keys;
    const rt::KeyState before = keys;
    if (ctrl) keys.set_down(rt::Key::Control, true);
    EXPECT_TRUE(pane.click(pane.point_at_cell(row, "filename")));
    keys = before;
  }
  static void select(filelist::uo_datawindow& pane, const Names& list) {
    for (std::size_t i = 0; i < list.size(); ++i) click(pane, list[i], i > 0);
  }
  static void double_click(filelist::uo_datawindow& pane, const std::string& name) {
    const int32_t row = row_named(pane, name);
    ASSERT_GT(row, 0) << name;
    EXPECT_TRUE(pane.double_click(pane.point_at_cell(row, "filename")));
  }

  // ---- What the server was asked.
  static int logins() {
    int n = 0;
    for (const auto& c : server_->commands()) n += c == "USER alice";
    return n;
  }
  static Names folder_changes() {
    Names out;
    for (const auto& c : server_->commands())
      if (c.rfind("CWD ", 0) == 0) out.push_back(c.substr(4));
    return out;
  }

  static inline std::unique_ptr<test_support::TempDir> root_;
  static inline std::unique_ptr<test_support::PyFtpdServer> server_;
};

}  // namespace transfer_test
