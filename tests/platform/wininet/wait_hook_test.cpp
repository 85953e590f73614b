// While our client waits (a reply, a connection, a data transfer) it comes
// back to the thread's wait hook every few milliseconds, which is how the
// windows stay drawn during a blocking call; the transfer is the same.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "client_helpers.h"
#include "platform/wait/wait_hook.h"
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

int g_rounds = 0;
void count_round() { ++g_rounds; }

// Installs a hook that counts its rounds; a fresh hook is due at once.
void count_from_now() {
  g_rounds = 0;
  platform::wait::install_hook(&count_round);
}

struct WaitHook : ::testing::Test {
  void TearDown() override { platform::wait::install_hook(nullptr); }
};

Options with_reply_timeout(std::chrono::milliseconds reply) {
  Options o = quick_options();
  o.reply_timeout = reply;
  return o;
}

std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return s;
}

}  // namespace

TEST_F(WaitHook, ASilentServerIsWaitedForInSlicesThatServeTheHook) {
  ScriptedFtpServer server([](ScriptedSession& s) { s.stay_silent(); });
  count_from_now();
  const auto start = std::chrono::steady_clock::now();
  Connection c("127.0.0.1", server.port(), "alice", "pw", with_reply_timeout(400ms));
  EXPECT_EQ(c.connection, 0u);
  EXPECT_EQ(last_error().code, Error::timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_GE(g_rounds, 3);
}

TEST_F(WaitHook, TransfersServeTheHookAndArriveWhole) {
  const std::string down = pattern(10 * 64 * 1024 + 17);
  const std::string up = pattern(8 << 20);
  std::mutex mutex;
  std::string received;
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 sending");
    int fd = s.connect_data();
    // A slow server: the client waits between the pieces.
    for (std::size_t at = 0; at < down.size(); at += 64 * 1024) {
      ScriptedSession::send_data(fd, std::string_view(down).substr(at, 64 * 1024));
      std::this_thread::sleep_for(30ms);
    }
    ScriptedSession::close_fd(fd);
    s.reply("226 sent");
    s.expect_port();
    s.expect("STOR");
    s.reply("150 send it");
    fd = s.connect_data();
    const std::string data = ScriptedSession::receive_data(fd);
    ScriptedSession::close_fd(fd);
    {
      std::lock_guard lock(mutex);
      received = data;
    }
    s.reply("226 stored");
  });
  TempDir local;
  Connection c("127.0.0.1", server.port(), "alice", "pw");
  ASSERT_NE(c.connection, 0u);

  count_from_now();
  ASSERT_TRUE(ftp_get_file(c, "down.bin", local / "down.bin", true, kTransferBinary)) << error_name(last_error().code);
  EXPECT_EQ(read_file(local / "down.bin"), down);
  EXPECT_GE(g_rounds, 5);

  write_file(local / "up.bin", up);
  count_from_now();
  ASSERT_TRUE(ftp_put_file(c, local / "up.bin", "up.bin", kTransferBinary)) << error_name(last_error().code);
  EXPECT_GE(g_rounds, 1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(received.size(), up.size());
  EXPECT_TRUE(received == up);
  EXPECT_EQ(server.failures(), "");
}
