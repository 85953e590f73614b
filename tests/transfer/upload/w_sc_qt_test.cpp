// The upload window drawn by Qt, offscreen, against pyftpdlib: what a
// person sees once it has connected, the remote pane drawn over the local
// one, and an upload by real clicks through its question and its total.
// Screenshots go to <build>/screenshots/.
#include <QPushButton>

#include "qt_window_fixture.h"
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

}  // namespace
}  // namespace transfer_test
