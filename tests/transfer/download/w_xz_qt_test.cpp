// The download window drawn by the Qt display, offscreen, against the
// suite's server that takes "\" paths: opened connected with both panes,
// the status in disabled text, and a real double click into a folder.
// Screenshots go under the build folder.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "transfer/qt_window_fixture.h"
#include "xz_fixture.h"
#include "support/screenshot.h"

namespace transfer_test {
namespace {

class QtXz : public XzTest {
 protected:
  void SetUp() override {
    application();
    XzTest::SetUp();
    application().attach();
  }
  void TearDown() override {
    XzTest::TearDown();  // drops the windows, then their peers go
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  qt::WindowPeer& window_peer(const rt::Window& window) {
    qt::WindowPeer* p = application().display().window_peer(window);
    if (p == nullptr) throw std::runtime_error("no peer for window " + window.name());
    return *p;
  }
  QWidget& widget(const rt::Control& control) {
    qt::ControlPeer* p = application().display().control_peer(control);
    if (p == nullptr) throw std::runtime_error("no peer for control " + control.name());
    return p->widget();
  }
  QWidget& field(const rt::Control& control) { return application().display().control_peer(control)->focus_widget(); }
  QWidget& viewport(const filelist::uo_datawindow& pane) {
    return *dynamic_cast<qt::ListPeer&>(*application().display().control_peer(pane)).viewport();
  }
  // Where a person points at a row's name, in the pane's viewport pixels.
  static QPoint at_name(const filelist::uo_datawindow& pane, int32_t row) {
    const auto& layout = pane.layout();
    const auto& r = layout.cell("filename")->rect;
    const int y = layout.header.height + (row - pane.top_row()) * layout.detail.height + r.y + r.height / 2;
    return QPoint(qt::to_pixels_x(r.x - pane.x_offset() + 60), qt::to_pixels_y(y));
  }
  void save_screenshot(const rt::Window& window, const std::string& name) {
    const QString path = QStringLiteral(FTPW_SCREENSHOT_DIR "/%1.png").arg(QString::fromStdString(name));
    QCoreApplication::processEvents();
    EXPECT_TRUE(test_support::save_screenshot_file(window_peer(window).grab(), path)) << path.toStdString();
  }
};

TEST_F(QtXz, OpensConnectedAndARealDoubleClickEntersAFolder) {
  auto& w = open("A1,B2");
  qt::WindowPeer& peer = window_peer(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&peer));
  EXPECT_EQ(peer.windowTitle(), "下载文件");
  EXPECT_TRUE(widget(*w.dw_remote).isVisible());
  EXPECT_TRUE(widget(*w.dw_local).isVisible());
  auto& status = dynamic_cast<QLabel&>(widget(*w.st_info));
  EXPECT_TRUE(status.isVisible());
  EXPECT_FALSE(status.isEnabled());
  EXPECT_EQ(status.text(), "已成功地连接到服务器端");
  // The status line and its label are drawn as disabled text: greyed.
  const std::set<QRgb> grey = {qRgb(128, 128, 128)};
  EXPECT_EQ(ink_of(status), grey);
  EXPECT_EQ(ink_of(widget(*w.st_7)), grey);
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.gb_1)).text(), "服务器端： FTP默认站点/文件管理/B2/A1");
  EXPECT_FALSE(widget(*w.cb_upload).isVisible());
  save_screenshot(w, "w_xz-connected");

  QTest::mouseDClick(&viewport(*w.dw_remote), Qt::LeftButton, {}, at_name(*w.dw_remote, row_named(*w.dw_remote, "X")));
  ASSERT_TRUE(wait_until([&] { return w.sle_remotedir->text() == "/文件管理/B2/A1\\X"; }));
  ASSERT_TRUE(wait_until([&] { return w.st_info->text() == "已成功地连接到服务器端"; }));
  EXPECT_EQ(names(*w.dw_remote), (Names{".", "..", "Y", "x.txt"}));
  EXPECT_EQ(status.text(), "已成功地连接到服务器端");
  save_screenshot(w, "w_xz-folder");
}

}  // namespace
}  // namespace transfer_test
