// Connect and disconnect of the combined transfer window against a real
// FTP server, as a person works them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "server_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;

class Connect : public ServerTest {
 protected:
  static bool sent(const std::string& command) {
    const auto commands = server_->commands();
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  }
  static void expect_connected(const w_updown& w) {
    EXPECT_TRUE(w.dw_remote->visible());
    EXPECT_TRUE(w.dw_local->visible());
    EXPECT_TRUE(w.st_info->visible());
    EXPECT_FALSE(w.cb_lj->enabled());
    EXPECT_FALSE(w.cb_tc->enabled());
    EXPECT_TRUE(w.cb_dk->enabled());
    for (auto* field : {w.sle_server, w.sle_user, w.sle_pass, w.sle_port, w.sle_filemask, w.sle_remotedir})
      EXPECT_FALSE(field->enabled()) << field->name();
  }
  static void expect_not_connected(const w_updown& w) {
    EXPECT_FALSE(w.dw_remote->visible());
    EXPECT_FALSE(w.dw_local->visible());
    EXPECT_TRUE(w.cb_lj->enabled());
    EXPECT_TRUE(w.cb_tc->enabled());
    EXPECT_FALSE(w.n_ftp->uf_isconnected());
  }
};

// A port above 32767, which a 16-bit integer would turn negative, is kept
// whole. The server listens on one chosen for it (the first free one of a
// few), not on whatever the kernel gives.
TEST_F(Connect, LogsInAndEntersTheRootOnAPortAbove32767) {
  std::unique_ptr<test_support::PyFtpdServer> high;
  const uint16_t first = static_cast<uint16_t>(61000 + ::getpid() % 4000);
  for (uint16_t port = first; port < first + 40 && !high; ++port) {
    high = std::make_unique<test_support::PyFtpdServer>(test_support::PyFtpdOptions{.port = port});
    if (high->start(root_->path(), "alice", "s3cret") != port) high.reset();
  }
  ASSERT_TRUE(high) << "no free port from " << first << " on";
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", std::to_string(high->port()));
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_TRUE(rt::runtime().boxes.shown().empty()) << box_texts().front();
  expect_connected(w);
  EXPECT_EQ(w.ii_port, high->port());
  const auto commands = high->commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "USER alice"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD /"), commands.end());
  EXPECT_EQ(w.sle_remotedir->text(), "");  // an empty field stays empty
  EXPECT_EQ(w.il_dir, 1);
  EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
}

// The folder typed in any form is entered as typed; the field then holds
// the folder as the server names it, and the depth is that folder's, so
// the double clicks that follow climb and descend on the right level.
TEST_F(Connect, ATypedStartFolderIsTakenAsTheServerNamesIt) {
  struct Case { const char* typed; const char* entered; const char* field; int32_t depth; } cases[] = {
      {"/pub/soft", "/pub/soft", "/pub/soft", 3},
      {"/pub/", "/pub/", "/pub", 2},
      {"pub", "pub", "/pub", 2},
      {"pub/soft/", "pub/soft/", "/pub/soft", 3},
      {"  /pub ", "/pub", "/pub", 2},
      {"/", "/", "/", 1},
      {"   ", "/", "   ", 1},  // blanks count as empty, and an empty field stays as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    rt::runtime().reset();
    server_->clear_commands();
    auto& w = rt::runtime().open_window<w_updown>();
    fill_in(w, "alice", "s3cret", port_text());
    w.sle_remotedir->type(c.typed);
    w.il_dir = 7;  // whatever an earlier navigation left
    ASSERT_TRUE(w.cb_lj->click());
    expect_connected(w);
    EXPECT_TRUE(sent(std::string("CWD ") + c.entered));
    EXPECT_EQ(w.il_dir, c.depth);
    EXPECT_EQ(w.sle_remotedir->text(), c.field);
    EXPECT_TRUE(rt::runtime().boxes.shown().empty());
  }
}

// From "/pub/" or "pub" the way down and back up is the server's own.
TEST_F(Connect, FromATypedStartFolderTheDoubleClicksFindTheirFolders) {
  for (const char* typed : {"/pub/", "pub"}) {
    SCOPED_TRACE(typed);
    rt::runtime().reset();
    auto& w = rt::runtime().open_window<w_updown>();
    fill_in(w, "alice", "s3cret", port_text());
    w.sle_remotedir->type(typed);
    ASSERT_TRUE(w.cb_lj->click());
    const int32_t soft = w.dw_remote->Find("filename = 'soft'", 1, w.dw_remote->RowCount());
    ASSERT_GT(soft, 0);
    ASSERT_TRUE(w.dw_remote->double_click(w.dw_remote->point_at_cell(soft, "filename")));
    EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/pub/soft");
    EXPECT_EQ(w.sle_remotedir->text(), "/pub/soft");
    for (const char* folder : {"/pub", "/"}) {
      const int32_t up = w.dw_remote->Find("filename = '..'", 1, w.dw_remote->RowCount());
      ASSERT_GT(up, 0) << folder;
      ASSERT_TRUE(w.dw_remote->double_click(w.dw_remote->point_at_cell(up, "filename")));
      EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), folder);
    }
    EXPECT_EQ(w.il_dir, 1);
    EXPECT_TRUE(rt::runtime().boxes.shown().empty()) << box_texts().front();
  }
}

TEST_F(Connect, AStartFolderThatDoesNotExistFallsBackToTheRoot) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  w.sle_remotedir->type("/pub/nosuch");
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_EQ(box_texts(), std::vector<std::string>{"设置远程目录错误。"});
  expect_connected(w);
  EXPECT_EQ(w.sle_remotedir->text(), "/");
  EXPECT_EQ(w.il_dir, 1);
  const auto commands = server_->commands();
  auto failed = std::find(commands.begin(), commands.end(), "CWD /pub/nosuch");
  ASSERT_NE(failed, commands.end());
  EXPECT_NE(std::find(failed, commands.end(), "CWD /"), commands.end());
}

TEST_F(Connect, ARefusedLoginOrAnUnreachableHostChangesNothingButTheStatusLine) {
  struct Case { const char* password; std::string port; } cases[] = {
      {"wrong", port_text()},
      {"s3cret", "1"},  // nothing listens on port 1 of the loopback address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    rt::runtime().reset();
    auto& w = rt::runtime().open_window<w_updown>();
    fill_in(w, "alice", c.password, c.port);
    ASSERT_TRUE(w.cb_lj->click());
    EXPECT_EQ(box_texts(), std::vector<std::string>{"不能连接主机 127.0.0.1 。"});
    EXPECT_EQ(rt::runtime().boxes.last()->title, "提示");
    EXPECT_EQ(w.st_info->text(), "");
    expect_not_connected(w);
    EXPECT_TRUE(w.sle_server->enabled() && w.sle_port->enabled());
  }
}

TEST_F(Connect, DisconnectHidesThePanesAndOpensTheFieldsAgain) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  w.sle_remotedir->type("/pub");
  ASSERT_TRUE(w.cb_lj->click());
  expect_connected(w);
  ASSERT_GT(w.dw_remote->RowCount(), 0);  // "." and ".." below the root
  const int32_t local_rows = w.dw_local->RowCount();

  ASSERT_TRUE(w.cb_dk->click());
  expect_not_connected(w);
  EXPECT_FALSE(w.cb_dk->enabled());
  for (auto* field : {w.sle_server, w.sle_user, w.sle_pass, w.sle_port, w.sle_filemask, w.sle_remotedir})
    EXPECT_TRUE(field->enabled()) << field->name();
  EXPECT_EQ(w.focused(), w.sle_server);
  EXPECT_EQ(w.sle_server->selected_text(), "127.0.0.1");
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_EQ(w.dw_local->RowCount(), local_rows);
  EXPECT_TRUE(w.st_info->visible());
  EXPECT_EQ(w.st_info->text(), "已与服务器断开连接");
  EXPECT_EQ(w.sle_remotedir->text(), "/pub");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_TRUE(sent("QUIT"));

  // A reconnect enters the folder last shown.
  server_->clear_commands();
  ASSERT_TRUE(w.cb_lj->click());
  expect_connected(w);
  EXPECT_TRUE(sent("CWD /pub"));
  EXPECT_TRUE(rt::runtime().boxes.shown().empty());
}

TEST_F(Connect, ClosingWhileConnectedDestroysTheSessionObject) {
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  EXPECT_FALSE(w.cb_tc->click());  // exit is disabled while connected
  EXPECT_EQ(rt::close(w), 1);      // the control menu still closes
  EXPECT_EQ(w.n_ftp, nullptr);
}

TEST_F(Connect, TheCheckBoxesSetTheTransferOptions) {
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.cbx_sendtype->click());
  EXPECT_EQ(w.n_ftp->transfer_type(), 1);
  ASSERT_TRUE(w.cbx_sendtype->click());
  EXPECT_EQ(w.n_ftp->transfer_type(), 2);
  ASSERT_TRUE(w.cbx_1->click());
  EXPECT_TRUE(w.n_ftp->overwrite());
  ASSERT_TRUE(w.cbx_1->click());
  EXPECT_FALSE(w.n_ftp->overwrite());
}

}  // namespace
}  // namespace transfer_test
