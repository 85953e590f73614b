// The combined transfer window while it waits for the digest work of a
// stored entry's check: the display is served, as in the network waits,
// so the window stays drawn until the work is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/protect/protect.h"
#include "platform/runtime/backend.h"
#include "server_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;

// A display that counts the times a wait served it.
class CountingDisplay : public rt::Backend {
 public:
  CountingDisplay() { rt::runtime().attach_backend(this); }
  ~CountingDisplay() override { rt::runtime().attach_backend(nullptr); }
  CountingDisplay(const CountingDisplay&) = delete;
  CountingDisplay& operator=(const CountingDisplay&) = delete;

  bool serves_waits() const override { return true; }
  void serve_wait() override { ++served; }

  std::atomic<int> served{0};
};

class DigestWait : public ServerTest {};

// Alice's stored entry holds the digest of another password: 连接 starts
// its check beside the login, and 断开 waits for the outcome. The check
// goes on only once the display has been served three times after that
// click.
TEST_F(DigestWait, WaitingForAStoredEntrysCheckKeepsTheWindowDrawn) {
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=alice", "PassWord=" + platform::protect::password_digest("old"), "Port=" + port_text()});
  CountingDisplay display;
  std::atomic<bool> disconnecting{false};
  std::atomic<bool> served_meanwhile{false};
  platform::protect::set_worker_start_hook([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!disconnecting && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto served_by = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (display.served < 3 && std::chrono::steady_clock::now() < served_by)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    served_meanwhile = display.served >= 3;
  });
  auto& w = rt::runtime().open_window<w_updown>();
  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  display.served = 0;
  disconnecting = true;
  ASSERT_TRUE(w.cb_dk->click());
  platform::protect::set_worker_start_hook({});
  EXPECT_TRUE(served_meanwhile) << "served " << display.served << " times";
  EXPECT_EQ(w.st_info->text(), "已与服务器断开连接");
  EXPECT_EQ(w.ddlb_ftp->total_items(), 2) << "the check did not match: the connection is recorded";
}

}  // namespace
}  // namespace transfer_test
