// Window tests against a real FTP server (pyftpdlib) on loopback, shared by
// the tests of a suite: user alice, password s3cret, a root folder holding
// pub/soft. A person fills in the connection fields and clicks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/ftp_servers.h"
#include "transfer/w_updown.h"
#include "window_fixture.h"

namespace transfer_test {

class ServerTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<test_support::TempDir>();
    std::filesystem::create_directories(root_->path() / "pub" / "soft");
    server_ = std::make_unique<test_support::PyFtpdServer>();
    server_->start(root_->path(), "alice", "s3cret");
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NE(server_->port(), 0) << server_->server_output();
    server_->clear_commands();
  }

  static std::string port_text() { return std::to_string(server_->port()); }

  // Types the connection values; the port field opens up after a click on
  // 断开, as it does for a person.
  static void fill_in(transfer::w_updown& w, const std::string& user, const std::string& password,
                      const std::string& port, const std::string& server = "127.0.0.1") {
    w.sle_server->type(server);
    w.sle_user->type(user);
    w.sle_pass->type(password);
    if (!w.sle_port->enabled()) w.cb_dk->click();
    w.sle_port->type(port);
  }

  static inline std::unique_ptr<test_support::TempDir> root_;
  static inline std::unique_ptr<test_support::PyFtpdServer> server_;
};

}  // namespace transfer_test
