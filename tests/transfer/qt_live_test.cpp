// The transfer window stays drawn while a script waits on the network: an
// upload of two large files to a server that takes them slowly, started by
// a person's real clicks. While each file travels, the status line's peer
// already shows that file's progress text, and the screen (what was last
// painted) shows what the runtime holds; the files arrive byte for byte.
// Screenshots taken during the upload go to <build>/screenshots/.
#include <gmock/gmock.h>

#include <QLabel>
#include <QScreen>

#include "qt_window_fixture.h"
#include "support/screenshot.h"

namespace transfer_test {
namespace {

using transfer::w_updown;

// The window's pixels as last painted (offscreen: its backing store), not
// a fresh rendering of the widgets.
QImage on_screen(qt::WindowPeer& window, const QRect& area) {
  return window.screen()->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

class QtLive : public QtWindowTest {
 protected:
  void TearDown() override {
    slow_.reset();
    QtWindowTest::TearDown();
  }
  // A second server on the suite's root that takes uploads at `limit`
  // bytes a second; the window's stored entry points at it.
  void start_slow_server(int limit) {
    slow_ = std::make_unique<test_support::PyFtpdServer>(test_support::PyFtpdOptions{.upload_limit = limit});
    ASSERT_NE(slow_->start(root_->path(), "alice", "s3cret"), 0) << slow_->server_output();
    write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                   "UserName=alice", "PassWord=s3cret", "Port=" + std::to_string(slow_->port())});
  }
  QRect area_of(qt::WindowPeer& window, const rt::Control& control) {
    QWidget& w = widget(control);
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
  }
  std::unique_ptr<test_support::PyFtpdServer> slow_;
};

TEST_F(QtLive, TheStatusLineShowsEachFilesProgressWhileTheUploadRuns) {
  start_slow_server(2 << 20);
  put(dir_ / "第二.bin", content((1u << 20) + 5, 'S'));
  auto& w = open_shown();
  qt::WindowPeer& window = window_peer(w);
  fill_in(w, "alice", "s3cret", std::to_string(slow_->port()));
  QTest::mouseClick(&widget(*w.cb_lj), Qt::LeftButton);
  ASSERT_TRUE(wait_until([&] { return w.st_info->text() == "已成功地连接到服务器端"; })) << w.st_info->text();

  // The person picks the two files and clicks 上传.
  QWidget& local = viewport(*w.dw_local);
  QTest::mouseClick(&local, Qt::LeftButton, {}, at_cell(*w.dw_local, row_named(*w.dw_local, "上传.bin"), "filename"));
  QTest::mouseClick(&local, Qt::LeftButton, Qt::ControlModifier,
                    at_cell(*w.dw_local, row_named(*w.dw_local, "第二.bin"), "filename"));
  ASSERT_THAT(selected_names(*w.dw_local), ::testing::UnorderedElementsAre("上传.bin", "第二.bin"));

  // Looks in from Qt's own loop while the click runs: the question and the
  // total are answered like a person would, and during each file the
  // status line is checked on the screen.
  struct Look {
    std::string held;     // the runtime's status text
    std::string peer;     // what the status line's peer shows
    bool painted = false; // the screen shows the status line as the peer draws it now
  };
  std::vector<Look> looks;
  int shots = 0;
  QTimer looking;
  QObject::connect(&looking, &QTimer::timeout, [&] {
    if (QMessageBox* box = open_box()) {
      click_box_button(*box, 1);  // 是(&Y) to the question, 确定 to the total
      return;
    }
    const std::string held = w.st_info->text();
    if (held.rfind("正在上传文件 ", 0) != 0) return;
    QWidget& status = widget(*w.st_info);
    const QImage shown = on_screen(window, area_of(window, *w.st_info));
    looks.push_back({held, qobject_cast<QLabel*>(&status)->text().toStdString(),
                     shown == status.grab().toImage().convertToFormat(QImage::Format_RGB32)});
    if (looks.back().painted && shots < 2 && (shots == 0 || looks.back().held != looks[looks.size() - 2].held)) {
      const QImage whole = on_screen(window, window.rect());
      EXPECT_TRUE(test_support::save_screenshot_file(
          whole, QStringLiteral(FTPW_SCREENSHOT_DIR "/w_updown-uploading-%1.png").arg(++shots)));
    }
  });
  looking.start(20);
  QTest::mouseClick(&widget(*w.cb_upload), Qt::LeftButton);
  looking.stop();
  EXPECT_EQ(w.st_info->text(), "共2个文件被上传。");


  // Both files were seen travelling, each on the screen as the runtime held it.
  for (const std::string name : {"上传.bin", "第二.bin"}) {
    SCOPED_TRACE(name);
    const std::string progress = "正在上传文件 " + w.n_ftp->uf_getcurrentdir() + "\\" + name + " ，请稍候...";
    int seen = 0, painted = 0;
    for (const Look& look : looks) {
      if (look.held != progress) continue;
      ++seen;
      EXPECT_EQ(look.peer, progress);
      painted += look.painted;
    }
    EXPECT_GE(seen, 2) << "the display was not served while the file travelled";
    EXPECT_GE(painted, 1) << "the screen never showed the progress text";
  }
  EXPECT_EQ(remote_file("上传.bin"), local_file("上传.bin"));
  EXPECT_EQ(remote_file("第二.bin"), local_file("第二.bin"));
}

}  // namespace
}  // namespace transfer_test
