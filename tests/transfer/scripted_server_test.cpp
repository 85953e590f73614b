// The window against a scripted FTP server, for what a real server does
// not do on demand: a listing that breaks off, a folder query that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/kernel32/drive_map.h"
#include "support/scripted_ftp_server.h"
#include "transfer/w_updown.h"
#include "window_fixture.h"

namespace transfer_test {
namespace {

using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;
using transfer::w_updown;
using Names = std::vector<std::string>;

const char* kTwoFiles =
    "-rw-r--r--   1 alice    staff           5 Jan 01  2024 ?a.txt\r\n"
    "-rw-r--r--   1 alice    staff           5 Jan 01  2024 a.txt\r\n";

// The connect button's part of a session: log in, enter "/", answer PWD,
// then start the listing and send `listing` on the data connection.
void serve_connect(ScriptedSession& s, const std::string& listing) {
  s.login();
  s.expect("CWD");
  s.reply("250 ok");
  s.expect("PWD");
  s.reply("257 \"/\" is current");
  s.expect_port();
  s.expect("LIST");
  s.reply("150 here it comes");
  const int fd = s.connect_data();
  ScriptedSession::send_data(fd, listing);
  ScriptedSession::close_fd(fd);
}

class ScriptedServer : public WindowTest {
 protected:
  w_updown& connect_to(const ScriptedFtpServer& server) {
    auto& w = rt::runtime().open_window<w_updown>();
    w.sle_user->type("alice");
    w.sle_pass->type("s3cret");
    w.cb_dk->click();  // opens the port field
    w.sle_port->type(std::to_string(server.port()));
    EXPECT_TRUE(w.cb_lj->click());
    return w;
  }
  static bool received(const ScriptedFtpServer& server, const std::string& verb) {
    const auto commands = server.commands();
    return std::any_of(commands.begin(), commands.end(), [&](const std::string& c) { return c.rfind(verb, 0) == 0; });
  }
};

TEST_F(ScriptedServer, AListingThatBreaksOffDoesNotEndWithTheSuccessText) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    serve_connect(s, "-rw-r--r--   1 alice    staff           5 Jan 01  2024 a.txt\r\n-rw-r--r--   1 al");
    // ... and the server goes away without its final reply.
  });
  auto& w = connect_to(server);
  EXPECT_EQ(server.failures(), "");
  EXPECT_EQ(w.gb_1->text(), "服务器端： FTP默认站点/");
  EXPECT_EQ(w.st_info->text(), "远程目录：/下的文件列表提取中断，所列文件不完整");
  // The line that arrived whole is shown; the one cut off is not.
  ASSERT_EQ(w.dw_remote->RowCount(), 1);
  EXPECT_EQ(w.dw_remote->GetItemString(1, "filename"), "a.txt");
}

TEST_F(ScriptedServer, AFolderQueryThatFailsLeavesThePaneAndClearsTheStatus) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    s.login();
    s.expect("CWD");
    s.reply("250 ok");
    s.expect("PWD");
    s.reply("550 cannot tell");
    s.stay_silent(std::chrono::seconds(3));
  });
  auto& w = connect_to(server);
  EXPECT_EQ(box_texts(), Names{"取远程目录错误。"});
  EXPECT_EQ(w.st_info->text(), "");
  EXPECT_EQ(w.gb_1->text(), "服务器端：") << "the caption keeps its text";
  EXPECT_EQ(w.dw_remote->RowCount(), 0);
  EXPECT_FALSE(received(server, "LIST"));
}

TEST_F(ScriptedServer, AFailedFolderQueryTouchesNoRemoteFile) {
  ScriptedFtpServer server([](ScriptedSession& s) {
    serve_connect(s, kTwoFiles);
    s.reply("226 done");
    // From now on the server cannot tell its folder, and does whatever it
    // is asked to do with a file.
    while (auto line = s.command(std::chrono::seconds(3))) {
      if (line->rfind("PWD", 0) == 0) {
        s.reply("550 cannot tell");
      } else if (line->rfind("QUIT", 0) == 0) {
        s.reply("221 bye");
        return;
      } else {
        s.reply("250 done");
      }
    }
  });
  auto& w = connect_to(server);
  ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  ASSERT_EQ(w.dw_remote->RowCount(), 2);
  ASSERT_EQ(w.dw_remote->GetItemString(1, "filename"), "?a.txt");
  // "?" + "a.txt" names the other file on the server: neither deleting nor
  // downloading may reach it.
  ASSERT_TRUE(w.dw_remote->click(w.dw_remote->point_at_cell(2, "filename")));
  rt::runtime().boxes.answer(rt::Answer::Yes);
  w.cb_delete->trigger("clicked");
  EXPECT_EQ(box_texts(), (Names{"是否将所选择的远程文件删除？", "取远程目录错误。", "?a.txt删除失败。",
                                "共0个远程文件被删除。"}));
  EXPECT_EQ(w.dw_remote->RowCount(), 2);

  rt::runtime().boxes.clear();
  rt::runtime().boxes.answer(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());  // the failed row is still selected
  EXPECT_EQ(box_texts(), (Names{"是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？", "取远程目录错误。",
                                "?a.txt下载失败。", "共0个文件被下载。"}));
  EXPECT_FALSE(received(server, "DELE"));
  EXPECT_FALSE(received(server, "RETR"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
}

// After the connect, answers every command: PWD as `pwd` gives it (a reply
// line, or "" for a folder the server cannot tell), anything else with
// "550 refused" so that nothing could be stored or fetched anyway.
ScriptedFtpServer::Script answering_pwd(std::string pwd_reply) {
  return [pwd_reply](ScriptedSession& s) {
    serve_connect(s, kTwoFiles);
    s.reply("226 done");
    while (auto line = s.command(std::chrono::seconds(3))) {
      if (line->rfind("PWD", 0) == 0) {
        s.reply(pwd_reply);
      } else if (line->rfind("QUIT", 0) == 0) {
        s.reply("221 bye");
        return;
      } else {
        s.reply("550 refused");
      }
    }
  };
}

// An upload whose target folder cannot be told asks nothing about "?" and
// sends no file: after Yes it would land in whatever folder the server is in.
TEST_F(ScriptedServer, AnUploadWhoseRemoteFolderCannotBeToldSendsNoFile) {
  test_support::write_file(dir_ / "up.txt", "up");
  ScriptedFtpServer server(answering_pwd("550 cannot tell"));
  auto& w = connect_to(server);
  ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  ASSERT_TRUE(w.dw_local->click(w.dw_local->point_at_cell(w.dw_local->Find("filename = 'up.txt'", 1, 99), "filename")));
  rt::runtime().boxes.clear();
  rt::runtime().boxes.answer(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_upload->click());
  const std::string path = folder_ + "\\up.txt";
  EXPECT_EQ(box_texts(), (Names{"取远程目录错误。", path + "上传失败。", "共0个文件被上传。"}));
  EXPECT_EQ(w.st_info->text(), "共0个文件被上传。");
  EXPECT_FALSE(received(server, "STOR"));
  EXPECT_EQ(w.dw_remote->RowCount(), 2) << "no row entered";
}

// A download whose local folder has no Windows form (the drive C: now
// stands for another folder) asks nothing about "?" and fetches no file:
// it would land in the process's folder, which the pane no longer names.
TEST_F(ScriptedServer, ADownloadWhoseLocalFolderCannotBeToldFetchesNoFile) {
  test_support::TempDir elsewhere;
  ScriptedFtpServer server(answering_pwd("257 \"/\" is current"));
  auto& w = connect_to(server);
  ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
  ASSERT_TRUE(w.dw_remote->click(w.dw_remote->point_at_cell(2, "filename")));
  platform::kernel32::set_drive_map({{'C', elsewhere.path().string()}});
  rt::runtime().boxes.clear();
  rt::runtime().boxes.answer(rt::Answer::Yes);
  ASSERT_TRUE(w.cb_download->click());
  platform::kernel32::set_drive_map({});
  EXPECT_EQ(box_texts(), (Names{"/a.txt下载失败。", "共0个文件被下载。"}));
  EXPECT_FALSE(received(server, "RETR"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.txt"));
}

// A server that announces a file's size on RETR ("150 ... (N bytes)"), ends
// the data connection short of it and still reports success: what arrived is
// not the file, and must not replace the one the person has. A transfer that
// brings every announced byte (or more: a file growing as it is read)
// replaces it; in ASCII mode the size on the wire is not the file's, so it
// is not compared.
TEST_F(ScriptedServer, ADownloadThatEndsShortOfTheSizeTheServerAnnouncedKeepsTheOldFile) {
  struct Case {
    const char* name;
    const char* opening;
    std::string sent;
    bool ascii;
    bool replaces;
  };
  const std::string half(8192, 'h');
  const std::string whole(16384, 'w');
  const Case cases[] = {
      {"half of the announced bytes", "150 Opening BINARY mode data connection for a.txt (16384 bytes).", half, false, false},
      {"nothing of them", "150 Opening BINARY mode data connection for a.txt (16384 bytes).", "", false, false},
      {"all of them", "150 Opening BINARY mode data connection for a.txt (16384 bytes).", whole, false, true},
      {"more than announced", "150 Opening BINARY mode data connection for a.txt (8192 bytes).", whole, false, true},
      {"no size announced", "150 File status okay. About to open data connection.", half, false, true},
      {"ASCII mode", "150 Opening ASCII mode data connection for a.txt (16384 bytes).", half, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::runtime().reset();
    test_support::write_file(dir_ / "a.txt", "the person's own a.txt");
    ScriptedFtpServer server([&c](ScriptedSession& s) {
      serve_connect(s, "-rw-r--r--   1 alice    staff       16384 Jan 01  2024 a.txt\r\n");
      s.reply("226 done");
      s.expect("PWD");
      s.reply("257 \"/\" is current");
      s.expect("TYPE");
      s.reply("200 ok");
      s.expect_port();
      s.expect("RETR");
      s.reply(c.opening);
      const int fd = s.connect_data();
      ScriptedSession::send_data(fd, c.sent);
      ScriptedSession::close_fd(fd);
      s.reply("226 Transfer complete");
      if (auto quit = s.command(std::chrono::seconds(3)); quit && quit->rfind("QUIT", 0) == 0) {
        s.reply("221 bye");
      }
    });
    auto& w = connect_to(server);
    ASSERT_EQ(w.st_info->text(), "已成功地连接到服务器端");
    ASSERT_TRUE(w.cbx_1->click());  // 可覆盖
    if (c.ascii) {
      ASSERT_TRUE(w.cbx_sendtype->click());  // BIN传输 off
    }
    ASSERT_TRUE(w.dw_remote->click(w.dw_remote->point_at_cell(1, "filename")));
    rt::runtime().boxes.clear();
    rt::runtime().boxes.answer(rt::Answer::Yes);
    ASSERT_TRUE(w.cb_download->click());
    EXPECT_EQ(server.failures(), "");
    const std::string question = "是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？";
    if (c.replaces) {
      EXPECT_EQ(box_texts(), (Names{question, "共1个文件被下载。"}));
      EXPECT_EQ(test_support::read_file(dir_ / "a.txt"), c.sent);
    } else {
      EXPECT_EQ(box_texts(), (Names{question, "/a.txt下载失败。", "共0个文件被下载。"}));
      EXPECT_EQ(w.st_info->text(), "共0个文件被下载。");
      EXPECT_EQ(test_support::read_file(dir_ / "a.txt"), "the person's own a.txt");
    }
    rt::close(w);
  }
}

}  // namespace
}  // namespace transfer_test
