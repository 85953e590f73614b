// The upload window drawn by Qt, offscreen, against pyftpdlib: what a
// person sees once it has connected, the remote pane drawn over the local
// one, and an upload by real clicks through its question and its total.
// Screenshots go to <build>/screenshots/.
#include <QPushButton>
#include <QScreen>

#include "platform/files/folder_lock.h"
#include "qt_window_fixture.h"
#include "support/scripted_ftp_server.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"

namespace transfer_test {
namespace {

using transfer::w_sc;

class QtUpload : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    fs::create_directories(root_->path() / "文件管理" / "B2" / "A1");
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
  }
  void TearDown() override {
    transfer::host_variables() = {};
    QtWindowTest::TearDown();
  }
  // Looks in from Qt's loop every 20 ms while the open script runs: a box
  // is noted and answered (OK), and otherwise `look` sees the window that
  // is opening.
  static void look_while_opening(QTimer& looking, std::vector<std::string>& boxes, std::function<void(w_sc&)> look) {
    QObject::connect(&looking, &QTimer::timeout, [&boxes, look = std::move(look)] {
      if (QMessageBox* box = open_box()) {
        boxes.push_back(box->text().toStdString());
        click_box_button(*box, 1);
        return;
      }
      const auto& open = rt::runtime().open_windows();
      if (auto* w = open.empty() ? nullptr : dynamic_cast<w_sc*>(open.back())) look(*w);
    });
    looking.start(20);
  }
  w_sc& open_shown(const std::string& parameter) {
    auto& w = rt::runtime().open_window<w_sc>(parameter);
    qt::WindowPeer& p = window_peer(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
    QCoreApplication::processEvents();
    return w;
  }
};

TEST_F(QtUpload, ShowsTheLocalPaneAndUploadsByRealClicks) {
  w_sc& w = open_shown("A1,B2");
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  for (const rt::Control* c : w.controls()) EXPECT_EQ(widget(*c).isVisible(), c->shown()) << c->name();
  EXPECT_EQ(dynamic_cast<QPushButton&>(widget(*w.cb_upload)).text(), "上传");
  // The remote pane lies inside the local one and is drawn over it, so a
  // person's clicks there reach it.
  qt::WindowPeer& p = window_peer(w);
  QWidget& remote = widget(*w.dw_remote);
  QWidget* under = p.childAt(remote.mapTo(&p, remote.rect().center()));
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under == &remote || remote.isAncestorOf(under));
  save_screenshot(w, "w_sc-connected");

  QTest::mouseClick(&viewport(*w.dw_local), Qt::LeftButton, {},
                    at_cell(*w.dw_local, row_named(*w.dw_local, "up 1.txt"), "filename"));
  ASSERT_EQ(selected_names(*w.dw_local), std::vector<std::string>{"up 1.txt"});
  std::vector<std::string> seen;
  when([] { return open_box() != nullptr; }, [&] {
    seen.push_back(open_box()->text().toStdString());
    when([&] { return open_box() != nullptr && open_box()->text().toStdString() != seen.back(); }, [&] {
      seen.push_back(open_box()->text().toStdString());
      click_box_button(*open_box(), 1);  // OK
    });
    click_box_button(*open_box(), 1);  // 是
  });
  QTest::mouseClick(&widget(*w.cb_upload), Qt::LeftButton);

  EXPECT_EQ(seen, (std::vector<std::string>{"是否将使选择的本地文件上传到远程目录 \"/文件管理/B2/A1\" ？",
                                            "共1个文件被上传。"}));
  EXPECT_EQ(remote_file("文件管理/B2/A1/up 1.txt"), local_file("up 1.txt"));
  save_screenshot(w, "w_sc-uploaded");

  QTest::mouseClick(&widget(*w.cb_tc), Qt::LeftButton);
  EXPECT_TRUE(w.is_closed());
}

// A start folder that is not on the server: its box (a real one, answered
// by a click), then the window as a failed connect leaves it. Where the
// remote pane would lie, the window shows the local pane's own pixels, not
// a listing of the server's root.
TEST_F(QtUpload, AStartFolderThatCannotBeEnteredShowsItsBoxThenTheLocalPaneAlone) {
  std::string title, text;
  when([] { return open_box() != nullptr; }, [&] {
    title = open_box()->windowTitle().toStdString();
    text = open_box()->text().toStdString();
    click_box_button(*open_box(), 1);  // OK
  });
  w_sc& w = open_shown("A9,B2");
  EXPECT_EQ(title, "提示");
  EXPECT_EQ(text, "设置远程目录错误。");
  EXPECT_FALSE(w.n_ftp->uf_isconnected());
  for (const rt::Control* c : w.controls()) EXPECT_EQ(widget(*c).isVisible(), c->shown()) << c->name();
  EXPECT_FALSE(widget(*w.dw_remote).isVisible());

  qt::WindowPeer& p = window_peer(w);
  QWidget& local = widget(*w.dw_local);
  QWidget& remote = widget(*w.dw_remote);
  const QRect where(remote.mapTo(&p, QPoint(0, 0)), remote.size());
  ASSERT_FALSE(where.isEmpty());
  QCoreApplication::processEvents();
  const QImage shown = p.grab(where).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage local_there =
      local.grab(QRect(local.mapFrom(&p, where.topLeft()), where.size())).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, local_there) << "the remote pane's place shows the local pane";
  save_screenshot(w, "w_sc-start-folder-missing");

  QTest::mouseClick(&widget(*w.cb_tc), Qt::LeftButton);
  EXPECT_TRUE(w.is_closed());
}


// The window connects from its open script. Against a server that takes
// the connection and never greets, that wait would last the whole reply
// time: meanwhile the window is on the screen, drawn as the open script has
// made it (the local pane listed), and a close from the title bar stops the
// wait; the window closes once the open is over, without the box that a
// failed connect shows.
TEST_F(QtUpload, IsDrawnWhileItsOpenWaitsForASilentServerAndClosesAfterIt) {
  using namespace std::chrono_literals;
  test_support::ScriptedFtpServer silent([](test_support::ScriptedSession& s) { s.stay_silent(10s); });
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                 "UserName=alice", "Port=" + std::to_string(silent.port())});
  platform::settings::set_override("Ftp", "ReplyTimeout", "2");
  const auto before = fs::directory_entry(dir_ / "up 1.txt").last_write_time();

  // Looks in from Qt's loop while the open script waits.
  struct Look {
    bool shown = false;    // the window's peer is on the screen
    bool painted = false;  // the screen shows the local pane as its peer draws it, rows and all
  };
  std::vector<Look> looks;
  std::vector<std::string> boxes;
  QElapsedTimer since_close;
  QTimer looking;
  look_while_opening(looking, boxes, [&](w_sc& w) {
    if (!boxes.empty()) return;
    qt::WindowPeer* p = display().window_peer(w);
    if (p == nullptr) {
      looks.push_back({});
      return;
    }
    // The pane reaches past the window's edges and under its sunken client
    // edge: the part inside them.
    QWidget& local = widget(*w.dw_local);
    const QRect at = QRect(local.mapTo(p, QPoint(0, 0)), local.size()) & p->rect().adjusted(0, 0, -4, -4);
    const QImage on_screen =
        p->screen()->grabWindow(p->winId(), at.x(), at.y(), at.width(), at.height()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage as_held =
        local.grab(QRect(local.mapFrom(p, at.topLeft()), at.size())).toImage().convertToFormat(QImage::Format_RGB32);
    looks.push_back({p->isVisible(), on_screen == as_held && !ink_of(local).empty()});
    if (looks.size() == 3) {
      since_close.start();
      p->close();  // the person closes it from the title bar
    }
  });
  auto& w = rt::runtime().open_window<w_sc>("A1,B2");
  ASSERT_TRUE(wait_until([&] { return w.is_closed(); }, 10000)) << "the close asked for during the open never came";
  looking.stop();

  ASSERT_TRUE(since_close.isValid()) << "the display was not served while the open waited";
  EXPECT_LT(since_close.elapsed(), 1000) << "the close did not stop the wait (reply time-out 2 s)";
  EXPECT_TRUE(looks.back().shown) << "the window was not on the screen during its open";
  EXPECT_TRUE(looks.back().painted) << "the screen did not show the local pane during the open";
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_EQ(fs::directory_entry(dir_ / "up 1.txt").last_write_time(), before);
  EXPECT_EQ(local_file("up 1.txt"), content(20, 'u'));
  EXPECT_EQ(silent.failures(), "");
}

// Another program holds the lock of the folder, as any user who may read
// the folder can: the open's walks over Ftp.Dat would wait for it as long
// as for a server's reply. A close from the title bar meanwhile ends that
// wait at once: the window closes within a second, without a box, and the
// walk that waited writes nothing, so Ftp.Dat is left as it was.
TEST_F(QtUpload, AFolderLockHeldElsewhereHoldsNoClose) {
  using namespace std::chrono_literals;
  const std::vector<std::string> entry = {"[Connect1]", "ServerName=127.0.0.1", "UserName=bob", "PassWord=x",
                                          "Port=" + port_text()};
  struct Case {
    const char* waiting;
    std::vector<std::string> option;
  } cases[] = {
      {"the record of the connection", {"[Option]", "Total=1", "DefaultIndex=1", ""}},
      {"the reading rule's write-back of a missing key", {"[Option]", "Total=1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waiting);
    std::vector<std::string> lines = c.option;
    lines.insert(lines.end(), entry.begin(), entry.end());
    write_ftp_dat(lines);
    const std::string before = local_file("Ftp.Dat");
    const auto held = platform::files::FolderLock::take(dir_.path().string(), 0ms);
    ASSERT_TRUE(held);

    std::vector<std::string> boxes;
    QElapsedTimer since_close;
    QTimer looking;
    look_while_opening(looking, boxes, [&](w_sc& w) {
      qt::WindowPeer* p = display().window_peer(w);
      if (p == nullptr || !p->isVisible() || !display().serving_wait() || since_close.isValid()) return;
      since_close.start();
      p->close();  // the person closes it from the title bar
    });
    auto& w = rt::runtime().open_window<w_sc>("A1,B2");
    ASSERT_TRUE(wait_until([&] { return w.is_closed(); }, 15000)) << "the close asked for during the open never came";
    const qint64 closed_after = since_close.elapsed();
    looking.stop();

    ASSERT_TRUE(since_close.isValid()) << "the display was not served while the open waited";
    EXPECT_LT(closed_after, 1000) << "the close waited for the lock (reply time-out 5 s)";
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(local_file("Ftp.Dat"), before);
  }
}

}  // namespace
}  // namespace transfer_test
