// Peers show what the runtime holds: the design values when the window
// opens, and every change a script makes afterwards.
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/colours.h"
#include "platform/qt/drop_down_list_peer.h"
#include "platform/qt/edit_peer.h"
#include "platform/qt/fonts.h"
#include "platform/qt/pictures.h"
#include "platform/qt/units.h"
#include "platform/qt/window_frame.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

namespace qt = platform::qt;

using PeersTest = QtTest;

QRect pixels_of(const rt::Control& c) { return qt::to_pixels(c.x(), c.y(), c.width(), c.height()); }

int stacking_index(const QWidget& w) { return static_cast<int>(w.parentWidget()->children().indexOf(&w)); }

TEST_F(PeersTest, ShowTheDesignAsTheRuntimeHoldsIt) {
  TestWindow& w = open_test_window();
  qt::WindowPeer& window = window_peer(w);

  // The window: title, place and size from its units (frame included).
  EXPECT_EQ(window.windowTitle(), QString("测试窗口"));
  EXPECT_EQ(window.pos(), QPoint(43, 30));               // x 200, y 120 units
  EXPECT_EQ(window.size(), QSize(560 - 4, 400 - 26));   // 2560 x 1600 units less the frame
  EXPECT_EQ(window.client().palette().color(QPalette::Window), QColor(238, 238, 251));
  EXPECT_EQ(window.client().geometry(), window.rect().adjusted(2, 2, -2, -2));  // the client edge
  // "AppIcon!": the program's own icon, drawn from ftp.bmp.
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  // Controls: places and sizes from units, texts, states.
  for (const rt::Control* c : {static_cast<rt::Control*>(&w.cb_lj), static_cast<rt::Control*>(&w.sle_server),
                               static_cast<rt::Control*>(&w.st_info), static_cast<rt::Control*>(&w.dw_local),
                               static_cast<rt::Control*>(&w.gb_7)}) {
    EXPECT_EQ(widget(*c).geometry(), pixels_of(*c)) << c->name();
    EXPECT_TRUE(widget(*c).isVisible()) << c->name();
  }
  EXPECT_EQ(widget(w.cb_lj).geometry(), QRect(371, 15, 64, 21));
  EXPECT_EQ(static_cast<QAbstractButton&>(widget(w.cb_lj)).text(), QString("连接"));
  EXPECT_FALSE(widget(w.cb_dk).isEnabled());
  EXPECT_FALSE(static_cast<QAbstractButton&>(widget(w.cbx_sendtype)).isChecked());

  auto& pass = peer_as<qt::EditPeer>(w.sle_pass).field();
  EXPECT_EQ(pass.text(), QString("abc123"));
  EXPECT_EQ(pass.echoMode(), QLineEdit::Password);
  auto& caption = peer_as<qt::EditPeer>(w.gb_2);
  EXPECT_TRUE(caption.field().isReadOnly());
  EXPECT_EQ(caption.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(peer_as<qt::EditPeer>(w.sle_server).frameShape(), QFrame::WinPanel);
  EXPECT_EQ(peer_as<qt::EditPeer>(w.sle_server).field().palette().color(QPalette::Base), QColor(255, 255, 255));

  auto& label = static_cast<QLabel&>(widget(w.st_1));
  EXPECT_EQ(label.text(), QString("FTP 服务器："));
  EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);
  // Disabled labels keep their own colours.
  auto& status = static_cast<QLabel&>(widget(w.st_info));
  EXPECT_FALSE(status.isEnabled());
  EXPECT_EQ(status.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(widget(w.st_7).palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(widget(w.st_link).font().underline());
  EXPECT_EQ(widget(w.st_link).cursor().shape(), Qt::UpArrowCursor);
  EXPECT_EQ(widget(w.st_link).palette().color(QPalette::Window), QColor(192, 192, 192));

  // The drop-down list keeps the runtime's order (not sorted here).
  auto& drives = peer_as<qt::DropDownListPeer>(w.ddlb_localdir);
  ASSERT_EQ(drives.count(), 3);
  EXPECT_EQ(drives.itemText(0), QString("D:\\"));
  EXPECT_EQ(drives.itemText(1), QString("C:\\"));
  EXPECT_EQ(drives.currentIndex(), -1);
  EXPECT_EQ(drives.geometry().height(), std::min(drives.sizeHint().height(), pixels_of(w.ddlb_localdir).height()));

  // Pictures at their own size; the user object holds its own peers.
  EXPECT_EQ(static_cast<QLabel&>(widget(w.p_1)).pixmap().size(), QSize(44, 40));
  EXPECT_EQ(widget(w.uo_p_1).parentWidget(), &widget(w.uo_1));
  EXPECT_EQ(widget(w.uo_p_1).geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(static_cast<QLabel&>(widget(w.uo_p_1)).pixmap().size(), QSize(32, 32));

  // Drawing order: declared first is on top, brought to top above that
  // (the latest brought above the earlier), and the frames underneath.
  EXPECT_GT(stacking_index(widget(w.sle_pass)), stacking_index(widget(w.sle_server)));
  EXPECT_GT(stacking_index(widget(w.sle_server)), stacking_index(widget(w.cb_lj)));
  EXPECT_GT(stacking_index(widget(w.cb_lj)), stacking_index(widget(w.dw_local)));
  EXPECT_GT(stacking_index(widget(w.dw_local)), stacking_index(widget(w.gb_5)));

  save_screenshot(w, "test_window");
}

TEST_F(PeersTest, FollowWhatScriptsChange) {
  TestWindow& w = open_test_window();
  qt::WindowPeer& window = window_peer(w);

  w.cb_lj.set_text("重新连接");
  w.cb_dk.set_enabled(true);
  w.cbx_sendtype.set_checked(true);
  w.st_info.set_text("正在连接...");
  w.st_info.set_text_colour(255);
  w.sle_pass.set_password(false);
  w.gb_2.set_text("本地端   /home");
  w.ddlb_localdir.add_item("F:\\");
  w.ddlb_localdir.select_item(2);
  w.st_bar.move(600, 400);
  w.st_bar.set_back_colour(0);
  w.p_1.set_picture_name(".\\dialing3.bmp");
  w.uo_1.set_visible(false);
  w.sle_server.select_text(3, 4);
  w.set_title("另一个标题");
  w.set_back_colour(16777215);

  EXPECT_EQ(static_cast<QAbstractButton&>(widget(w.cb_lj)).text(), QString("重新连接"));
  EXPECT_TRUE(widget(w.cb_dk).isEnabled());
  EXPECT_TRUE(static_cast<QAbstractButton&>(widget(w.cbx_sendtype)).isChecked());
  EXPECT_EQ(static_cast<QLabel&>(widget(w.st_info)).text(), QString("正在连接..."));
  EXPECT_EQ(widget(w.st_info).palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(peer_as<qt::EditPeer>(w.sle_pass).field().echoMode(), QLineEdit::Normal);
  EXPECT_EQ(peer_as<qt::EditPeer>(w.gb_2).field().text(), QString("本地端   /home"));
  auto& drives = peer_as<qt::DropDownListPeer>(w.ddlb_localdir);
  EXPECT_EQ(drives.count(), 4);
  EXPECT_EQ(drives.currentText(), QString("C:\\"));
  EXPECT_EQ(widget(w.st_bar).geometry(), pixels_of(w.st_bar));
  EXPECT_EQ(widget(w.st_bar).palette().color(QPalette::Window), QColor(0, 0, 0));
  EXPECT_EQ(static_cast<QLabel&>(widget(w.p_1)).pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            QImage(qt::find_picture("dialing3.bmp")).convertToFormat(QImage::Format_RGB32));
  EXPECT_FALSE(widget(w.uo_1).isVisible());
  EXPECT_FALSE(widget(w.uo_p_1).isVisible());
  EXPECT_EQ(peer_as<qt::EditPeer>(w.sle_server).field().selectedText(), QString("7.0."));
  EXPECT_EQ(window.windowTitle(), QString("另一个标题"));
  EXPECT_EQ(window.client().palette().color(QPalette::Window), QColor(255, 255, 255));

  // Moving and sizing the window from a script.
  w.move(0, 0);
  w.set_width(3200);
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  EXPECT_EQ(window.width(), 700 - 4);
  // ...raises no resize: only the person's resizing does.
  EXPECT_EQ(w.resizes, 1);
  save_screenshot(w, "test_window_changed");
}

// What the person sees of a password field: a mask that tells nothing of
// the characters, only their number; the same field in clear shows them.
// The stored-server list is emptied and filled again item by item on every
// load, thousands of items when Ftp.Dat holds that many entries: each change
// reaches the drop-down list once, not as a rebuild of the whole list.
TEST_F(PeersTest, ADropDownListFilledItemByItemTakesEachChangeOnce) {
  TestWindow& w = open_test_window();
  auto& drives = peer_as<qt::DropDownListPeer>(w.ddlb_localdir);
  int inserted = 0;
  QObject::connect(drives.model(), &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
  constexpr int kItems = 300;
  w.ddlb_localdir.reset();
  for (int n = 1; n <= kItems; ++n) w.ddlb_localdir.add_item(std::to_string(n) + "?127.0.0.1?user");
  EXPECT_EQ(inserted, kItems) << "one row a new item";
  w.ddlb_localdir.delete_item(2);
  w.ddlb_localdir.select_item(2);
  ASSERT_EQ(drives.count(), kItems - 1);
  for (int i = 0; i < drives.count(); ++i) {
    ASSERT_EQ(drives.itemText(i).toStdString(), w.ddlb_localdir.item_text(i + 1)) << "item " << i + 1;
  }
  EXPECT_EQ(drives.currentText(), QString("3?127.0.0.1?user"));
  w.ddlb_localdir.reset();
  EXPECT_EQ(drives.count(), 0);
  EXPECT_EQ(inserted, kItems);
}

TEST_F(PeersTest, APasswordFieldShowsOnlyAMask) {
  TestWindow& w = open_test_window();
  QLineEdit& field = peer_as<qt::EditPeer>(w.sle_pass).field();
  const auto drawn = [&](const std::string& text) {
    w.sle_pass.set_text(text);
    field.clearFocus();  // no caret in the picture
    return widget(w.sle_pass).grab().toImage();
  };
  ASSERT_TRUE(w.sle_pass.password());
  const QImage masked = drawn("abc123");
  EXPECT_EQ(drawn("xyz789"), masked) << "the same mask for other characters";
  EXPECT_NE(drawn("abc1234"), masked) << "one more character, one more mark";
  w.sle_pass.set_password(false);
  const QImage clear = drawn("abc123");
  EXPECT_NE(clear, masked);
  EXPECT_NE(drawn("xyz789"), clear);
}

TEST_F(PeersTest, PicturesAreFoundInTheCurrentFolderFirst) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage own(10, 12, QImage::Format_RGB32);
  own.fill(Qt::red);
  ASSERT_TRUE(own.save(folder.filePath("dial.bmp"), "BMP"));
  QDir(folder.path()).mkdir("sub");
  ASSERT_TRUE(own.save(folder.filePath("sub/mine.bmp"), "BMP"));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));

  EXPECT_EQ(QFileInfo(qt::find_picture("dial.bmp")).canonicalFilePath(), QFileInfo(folder.filePath("dial.bmp")).canonicalFilePath());
  EXPECT_EQ(qt::find_picture(".\\dial.bmp"), qt::find_picture("dial.bmp"));
  EXPECT_EQ(qt::find_picture("dialing2.bmp"), QDir(qt::asset_folder()).filePath("dialing2.bmp"));
  EXPECT_EQ(qt::find_picture("sub\\mine.bmp"), QString("sub/mine.bmp"));
  EXPECT_TRUE(qt::find_picture("missing.bmp").isEmpty());
  EXPECT_TRUE(qt::find_picture("").isEmpty());
  EXPECT_TRUE(qt::load_picture("missing.bmp").isNull());

  TestWindow& w = open_test_window();
  EXPECT_EQ(static_cast<QLabel&>(widget(w.p_1)).pixmap().size(), QSize(10, 12));
  EXPECT_EQ(static_cast<QLabel&>(widget(w.uo_p_1)).pixmap().size(), QSize(32, 32));  // from the assets
  ASSERT_TRUE(QDir::setCurrent(before));
}

TEST_F(PeersTest, AnInstalledProgramsPicturesLieBesideIt) {
  EXPECT_EQ(qt::installed_asset_folder("/opt/ftpwin/bin"), QString("/opt/ftpwin/share/ftpwin"));
  EXPECT_EQ(qt::installed_asset_folder("/usr/local/bin/"), QString("/usr/local/share/ftpwin"));
  // This test program is not installed: the source tree's pictures.
  EXPECT_TRUE(QFileInfo(QDir(qt::asset_folder()).filePath("dial.bmp")).isFile());
}

TEST_F(PeersTest, ChineseFacesAreDrawnWithTheInstalledFonts) {
  const QFontInfo song(qt::to_qfont(rt::Font{}));
  EXPECT_TRUE(song.family().contains("UMing")) << song.family().toStdString();
  EXPECT_EQ(song.pointSize(), 9);
  const QFontInfo hei(qt::to_qfont(rt::Font{.face = "黑体", .points = 12, .weight = 700}));
  EXPECT_TRUE(hei.family().contains("WenQuanYi Zen Hei")) << hei.family().toStdString();
  EXPECT_TRUE(hei.bold());
  EXPECT_TRUE(QFontInfo(qt::to_qfont(platform::datawindow::Font{"宋体", -9, 400, 134})).family().contains("UMing"));
}

TEST_F(PeersTest, UnitsConvertAsTheRuntimeDoes) {
  // 32 units are 7 pixels across, 4 units one pixel down, at 96 dpi.
  rt::runtime().screen.set(1920, 1080, 96);
  EXPECT_EQ(qt::to_pixels(2976, 1896, 32, 4), QRect(651, 474, 7, 1));
  EXPECT_EQ(qt::to_units_x(651), 2976);
  // Boxes that meet in units meet in pixels.
  EXPECT_EQ(qt::to_pixels(32, 0, 1353, 4).right() + 1, qt::to_pixels(1385, 0, 20, 4).left());
  EXPECT_EQ(qt::to_pixels(10, 10, -50, 0).width(), 0);
}

}  // namespace
}  // namespace qt_test
