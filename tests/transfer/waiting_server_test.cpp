// The window against a server that keeps saying "wait": a greeting of
// "120" repeated, or "150" repeated after the command of a listing, a
// download or an upload while the data connection stays silent. Each ends
// within the reply time-out (plus the second a person is promised) with the
// texts a failed connect, listing or transfer shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "support/scripted_ftp_server.h"
#include "transfer/w_updown.h"
#include "window_fixture.h"

namespace transfer_test {
namespace {

using namespace std::chrono_literals;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;
using transfer::w_updown;
using Names = std::vector<std::string>;

constexpr int kReplyTimeoutSeconds = 2;
constexpr double kLongestCall = kReplyTimeoutSeconds + 1.0;

const char* kListing = "-rw-r--r--   1 alice    staff           5 Jan 01  2024 a.txt\r\n";
const char* kMlsdListing = "type=file;size=5;modify=20240101000000; a.txt\r\n";

// A server that answers what the window asks, and to `stalled` (a verb, or
// "greeting") says "wait" again and again; the data connection it opens
// for that command stays silent.
ScriptedFtpServer::Script waiting_at(const std::string& stalled, bool mlsd) {
  return [stalled, mlsd](ScriptedSession& s) {
    if (stalled == "greeting") return s.repeat_reply("120 Service ready in a few minutes", 100ms);
    s.login(mlsd ? Names{"MLST type*;size*;modify*;"} : Names{});
    while (auto line = s.command(5s)) {
      const std::string verb = line->substr(0, line->find(' '));
      if (verb == "PORT" || verb == "EPRT") {
        s.answer_port(*line);
      } else if (verb == "CWD") {
        s.reply("250 ok");
      } else if (verb == "PWD") {
        s.reply("257 \"/\" is current");
      } else if (verb == "TYPE") {
        s.reply("200 ok");
      } else if (verb == "QUIT") {
        s.reply("221 bye");
        return;
      } else if (verb == stalled) {
        s.reply("150 Opening data connection");
        const int data = s.connect_data();
        s.repeat_reply("150 Still opening the data connection", 100ms);
        ScriptedSession::close_fd(data);
        return;
      } else if (verb == "LIST" || verb == "MLSD") {
        s.reply("150 Here comes the directory listing");
        const int data = s.connect_data();
        ScriptedSession::send_data(data, verb == "MLSD" ? kMlsdListing : kListing);
        ScriptedSession::close_fd(data);
        s.reply("226 Directory send OK");
      } else {
        s.reply("502 not here");
      }
    }
  };
}

class WaitingServer : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::settings::set_override("Ftp", "ReplyTimeout", std::to_string(kReplyTimeoutSeconds));
    platform::settings::set_override("Ftp", "DataTimeout", "10");
  }

  // Types the connection values, then presses 连接; how long the click took.
  double connect(w_updown& w, const ScriptedFtpServer& server) {
    w.sle_user->type("alice");
    w.sle_pass->type("s3cret");
    w.cb_dk->click();  // opens the port field
    w.sle_port->type(std::to_string(server.port()));
    return timed([&] { EXPECT_TRUE(w.cb_lj->click()); });
  }
  template <typename F>
  static double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  static void report(const char* what, double seconds) {
    std::printf("[ measured ] %s: %.2f s\n", what, seconds);
    ::testing::Test::RecordProperty("seconds", std::to_string(seconds));
  }
  static void select_row(filelist::uo_datawindow& pane, const std::string& name) {
    const int32_t row = pane.Find("filename = '" + name + "'", 1, pane.RowCount());
    ASSERT_GT(row, 0) << name;
    ASSERT_TRUE(pane.click(pane.point_at_cell(row, "filename")));
  }
};

TEST_F(WaitingServer, AGreetingOf120RepeatedFailsTheConnect) {
  ScriptedFtpServer server(waiting_at("greeting", false));
  auto& w = rt::runtime().open_window<w_updown>();
  const double took = connect(w, server);
  report("greeting", took);
  EXPECT_LT(took, kLongestCall);
  EXPECT_EQ(box_texts(), Names{"不能连接主机 127.0.0.1 。"});
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_TRUE(server.commands().empty());
}

struct StalledListing {
  const char* name;
  bool mlsd;
};

void PrintTo(const StalledListing& p, std::ostream* out) { *out << p.name; }

class WaitingServerListing : public WaitingServer, public ::testing::WithParamInterface<StalledListing> {};

TEST_P(WaitingServerListing, A150RepeatedEndsTheListingAsBrokenOff) {
  const StalledListing& p = GetParam();
  ScriptedFtpServer server(waiting_at(p.mlsd ? "MLSD" : "LIST", p.mlsd));
  auto& w = rt::runtime().open_window<w_updown>();
  const double took = connect(w, server);
  report(p.name, took);
  EXPECT_LT(took, kLongestCall);
  EXPECT_TRUE(box_texts().empty()) << box_texts()[0];
  EXPECT_EQ(w.st_info->text(), "远程目录：/下的文件列表提取中断，所列文件不完整");
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_EQ(server.failures(), "");
}

INSTANTIATE_TEST_SUITE_P(Listings, WaitingServerListing,
                         ::testing::Values(StalledListing{"List", false}, StalledListing{"Mlsd", true}),
                         [](const ::testing::TestParamInfo<StalledListing>& info) { return std::string(info.param.name); });

TEST_F(WaitingServer, A150RepeatedAfterRetrFailsTheDownloadAndLeavesNoFile) {
  ScriptedFtpServer server(waiting_at("RETR", false));
  auto& w = rt::runtime().open_window<w_updown>();
  connect(w, server);
  ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  select_row(*w.dw_remote, "a.txt");
  rt::runtime().boxes.answer(rt::Answer::Yes);
  const double took = timed([&] { EXPECT_TRUE(w.cb_download->click()); });
  report("download", took);
  EXPECT_LT(took, kLongestCall);
  EXPECT_EQ(box_texts(), (Names{"是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？", "/a.txt下载失败。",
                                "共0个文件被下载。"}));
  EXPECT_EQ(w.st_info->text(), "共0个文件被下载。");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
  EXPECT_EQ(server.failures(), "");
}

TEST_F(WaitingServer, A150RepeatedAfterStorFailsTheUploadAndKeepsTheLocalFile) {
  test_support::write_file(dir_ / "up.txt", "up");
  ScriptedFtpServer server(waiting_at("STOR", false));
  auto& w = rt::runtime().open_window<w_updown>();
  connect(w, server);
  ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  select_row(*w.dw_local, "up.txt");
  rt::runtime().boxes.answer(rt::Answer::Yes);
  const double took = timed([&] { EXPECT_TRUE(w.cb_upload->click()); });
  report("upload", took);
  EXPECT_LT(took, kLongestCall);
  const std::string path = folder_ + "\\up.txt";
  EXPECT_EQ(box_texts(),
            (Names{"是否将使选择的本地文件上传到远程目录 \"/\" ？", path + "上传失败。", "共0个文件被上传。"}));
  EXPECT_EQ(w.st_info->text(), "共0个文件被上传。");
  EXPECT_EQ(w.dw_remote->Find("filename = 'up.txt'", 1, w.dw_remote->RowCount()), 0) << "no row entered";
  EXPECT_EQ(test_support::read_file(dir_ / "up.txt"), "up");
  EXPECT_EQ(server.failures(), "");
}

}  // namespace
}  // namespace transfer_test
