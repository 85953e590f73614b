// The combined transfer window drawn by Qt, offscreen, against pyftpdlib:
// the peers show the runtime's state, and a person's real input (clicks,
// typing, a caption click, a right click into the context menu, a drag of
// the splitter, a resize of the window) arrives as the window's events.
// Screenshots of each stage go to <build>/screenshots/.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/colours.h"
#include "qt_window_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;
using Names = std::vector<std::string>;

constexpr int32_t kWindowColour = 33287918;

class QtWindow : public QtWindowTest {
 protected:
  // Every shown control's peer stands where its units say. The drop-down
  // list's closed box is only as tall as its font.
  void expect_peers_in_place(const w_updown& w) {
    for (const rt::Control* c : w.controls()) {
      SCOPED_TRACE(c->name());
      QWidget& wd = widget(*c);
      EXPECT_EQ(wd.isVisible(), c->shown());
      const QRect want = qt::to_pixels(c->x(), c->y(), c->width(), c->height());
      if (c->kind() == rt::Kind::DropDownList) {
        EXPECT_EQ(wd.geometry().topLeft(), want.topLeft());
        EXPECT_EQ(wd.width(), want.width());
      } else if (c->width() > 0) {
        EXPECT_EQ(wd.geometry(), want);
      }
    }
  }
  // The colour a person sees in the middle of a control.
  QColor colour_at_middle_of(const w_updown& w, const rt::Control& c) {
    qt::WindowPeer& p = window_peer(w);
    const QImage image = p.grab().toImage();
    return image.pixelColor(widget(c).mapTo(&p, widget(c).rect().center()));
  }
  // Clicks into a field (which selects its whole text once the focus has
  // moved) and types over it.
  void type_into(const rt::SingleLineEdit& edit, const QString& text) {
    QWidget& f = field(edit);
    QTest::mouseClick(&f, Qt::LeftButton, {}, f.rect().center());
    ASSERT_TRUE(wait_until([&] { return edit.selected_text() == edit.text(); }));
    QTest::keyClicks(&f, text);
  }
  // The person's real mouse, through the window as the platform delivers
  // it: the widget pressed keeps getting the moves until the button is up.
  QPoint in_window(const w_updown& w, const rt::Control& c, QPoint local) {
    return widget(c).mapTo(&window_peer(w), local);
  }
  QPoint in_window_at_units(const w_updown& w, int x_units, int y_units) {
    return window_peer(w).client().mapTo(&window_peer(w), QPoint(qt::to_pixels_x(x_units), qt::to_pixels_y(y_units)));
  }
};

TEST_F(QtWindow, OpensAndConnectsByRealInput) {
  auto& w = open_shown();
  expect_peers_in_place(w);
  EXPECT_FALSE(widget(*w.dw_remote).isVisible());
  EXPECT_EQ(dynamic_cast<QPushButton&>(widget(*w.cb_lj)).text(), "连接");
  EXPECT_EQ(dynamic_cast<QLabel&>(widget(*w.st_info)).text(), "准备连接");
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.gb_2)).text().toStdString(), "        客户端：" + folder_);
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.sle_server)).text(), "127.0.0.1");
  EXPECT_EQ(widget(*w.st_7).palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(widget(*w.st_info).palette().color(QPalette::WindowText), QColor(0, 128, 0));
  // All three are disabled: the status line and its label keep their own
  // colours, a label in the window-text colour is greyed.
  EXPECT_EQ(ink_of(widget(*w.st_info)), std::set<QRgb>{qRgb(0, 128, 0)});
  EXPECT_EQ(ink_of(widget(*w.st_7)), std::set<QRgb>{qRgb(255, 0, 0)});
  EXPECT_EQ(ink_of(widget(*w.st_1)), std::set<QRgb>{qRgb(128, 128, 128)});
  EXPECT_EQ(colour_at_middle_of(w, *w.st_bar), qt::to_qcolor(kWindowColour)) << "the splitter at rest";
  // The drive list shows what the runtime holds: no drive until one is
  // chosen or the caption is double-clicked.
  auto& drives = dynamic_cast<QComboBox&>(widget(*w.ddlb_localdir));
  EXPECT_EQ(w.ddlb_localdir->selected_index(), 0);
  EXPECT_EQ(drives.currentIndex(), -1);
  EXPECT_EQ(drives.count(), w.ddlb_localdir->total_items());
  save_screenshot(w, "w_updown-open");

  QWidget& caption = field(*w.gb_2);
  QTest::mouseDClick(&caption, Qt::LeftButton, {}, QPoint(caption.width() - 20, caption.height() / 2));
  ASSERT_TRUE(wait_until([&] { return w.ddlb_localdir->selected_index() > 0; }));
  EXPECT_EQ(drives.currentText(), "C:\\");
  EXPECT_TRUE(w.ddlb_localdir->has_focus());

  // The port field opens up after 断开.
  QTest::mouseClick(&widget(*w.cb_dk), Qt::LeftButton);
  ASSERT_TRUE(w.sle_port->enabled());
  type_into(*w.sle_user, "alice");
  type_into(*w.sle_pass, "s3cret");
  type_into(*w.sle_port, QString::fromStdString(port_text()));
  EXPECT_EQ(w.sle_user->text(), "alice");
  EXPECT_EQ(w.sle_pass->text(), "s3cret");
  EXPECT_EQ(w.sle_port->text(), port_text());
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.sle_pass)).echoMode(), QLineEdit::Password);

  QTest::mouseClick(&widget(*w.cb_lj), Qt::LeftButton);
  ASSERT_TRUE(wait_until([&] { return w.st_info->text() == "已成功地连接到服务器端"; }));
  ASSERT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(names(*w.dw_remote),
            (Names{"pub", "zero.bin", "a b.txt", "it's.txt", "q?mark.txt", "中文 名.txt", "big.bin", "huge.iso"}));
  EXPECT_GT(w.dw_local->RowCount(), 5);
  EXPECT_FALSE(widget(*w.cb_lj).isEnabled());
  EXPECT_FALSE(field(*w.sle_server).isEnabled());
  EXPECT_EQ(dynamic_cast<QLabel&>(widget(*w.st_info)).text(), "已成功地连接到服务器端");
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.gb_1)).text(), "服务器端： FTP默认站点/");
  expect_peers_in_place(w);
  save_screenshot(w, "w_updown-connected");

  // A click on the name caption sorts the remote pane by name, descending first.
  QTest::mouseClick(&viewport(*w.dw_remote), Qt::LeftButton, {}, at_cell(*w.dw_remote, 0, "filename"));
  Names sorted = names(*w.dw_remote);
  EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend())) << sorted.front();
  EXPECT_EQ(sorted.size(), 8u);
}

TEST_F(QtWindow, ARealRightClickOpensTheMenuAtThePointerAndTheItemRuns) {
  auto& w = open_shown();
  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  ASSERT_TRUE(wait_until([&] { return widget(*w.dw_remote).isVisible(); }));
  click(*w.dw_remote, "zero.bin");

  // 下载 on a row that was not selected: the question, then the total.
  const int32_t row = row_named(*w.dw_remote, "中文 名.txt");
  QWidget& view = viewport(*w.dw_remote);
  const QPoint at = at_cell(*w.dw_remote, row, "filename");
  QStringList texts;
  QRect menu_place;
  std::vector<std::string> box_texts;
  when([] { return open_menu() != nullptr && open_menu()->isVisible(); }, [&] {
    QMenu* menu = open_menu();
    menu_place = menu->geometry();
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
    save_screenshot(w, "w_updown-context-menu", menu);
    when([] { return open_box() != nullptr; }, [&] {
      box_texts.push_back(open_box()->text().toStdString());
      when([&] { return open_box() != nullptr && open_box()->text().toStdString() != box_texts.back(); }, [&] {
        box_texts.push_back(open_box()->text().toStdString());
        click_box_button(*open_box(), 1);  // OK
      });
      click_box_button(*open_box(), 1);  // 是
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
  });
  QTest::mouseClick(&view, Qt::RightButton, {}, at);

  EXPECT_EQ(texts, QStringList({"查看", "下载", "下载到...", "-", "删除", "重命名"}));
  EXPECT_EQ(menu_place.topLeft(), view.mapToGlobal(at)) << "the menu opens at the pointer";
  ASSERT_NE(rt::runtime().popups.last(), nullptr);
  EXPECT_EQ(rt::runtime().popups.last()->x, w.pointer_x());
  EXPECT_EQ(rt::runtime().popups.last()->y, w.pointer_y());
  EXPECT_EQ(selected_names(*w.dw_remote), Names{}) << "the download clears the selection";
  EXPECT_EQ(w.il_currentrow, row);
  EXPECT_EQ(box_texts, (std::vector<std::string>{"是否将所选择的远程文件下载到本地目录 \"" + folder_ + "\" ？",
                                                 "共1个文件被下载。"}));
  EXPECT_EQ(local_file("中文 名.txt"), remote_file("中文 名.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "zero.bin")) << "the earlier selection is not downloaded";

  // 打开 on a local folder enters it.
  QWidget& local_view = viewport(*w.dw_local);
  const QPoint folder_at = at_cell(*w.dw_local, row_named(*w.dw_local, "sub 子"), "filename");
  when([] { return open_menu() != nullptr && open_menu()->isVisible(); }, [&] {
    QMenu* menu = open_menu();
    texts.clear();
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(0)).center());
  });
  QTest::mouseClick(&local_view, Qt::RightButton, {}, folder_at);
  EXPECT_EQ(texts, QStringList({"打开", "上传", "-", "删除", "重命名"}));
  ASSERT_TRUE(wait_until([&] { return w.st_info->text() == "文件提取成功"; }));
  EXPECT_EQ(names(*w.dw_local), (Names{".", "..", "inner.txt"}));
  EXPECT_EQ(dynamic_cast<QLineEdit&>(field(*w.gb_2)).text().toStdString(), "        客户端：" + folder_ + "\\sub 子");
}

TEST_F(QtWindow, ARealDragOfTheSplitterAndAResizeOfTheWindow) {
  auto& w = open_shown();
  fill_in(w, "alice", "s3cret", port_text());
  ASSERT_TRUE(w.cb_lj->click());
  ASSERT_TRUE(wait_until([&] { return widget(*w.dw_local).isVisible(); }));
  QWindow* screen_window = window_peer(w).windowHandle();
  ASSERT_NE(screen_window, nullptr);
  QWidget& bar = widget(*w.st_bar);
  const QRect remote_before = widget(*w.dw_remote).geometry();
  const QRect local_before = widget(*w.dw_local).geometry();

  QTest::mousePress(screen_window, Qt::LeftButton, {}, in_window(w, *w.st_bar, QPoint(2, 100)));
  EXPECT_EQ(w.st_bar->back_colour(), 0);
  EXPECT_EQ(bar.palette().color(QPalette::Window), QColor(0, 0, 0));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
  EXPECT_EQ(bar.cursor().shape(), Qt::SizeHorCursor) << "also once the pointer moves";

  // The bar follows the pointer while the button is down, leftwards off
  // the bar as well; the panes wait for the release.
  for (int units : {1300, 1100, 900, 820}) {
    SCOPED_TRACE(units);
    QTest::mouseMove(screen_window, in_window_at_units(w, units, 1000));
    EXPECT_EQ(w.st_bar->x(), w.pointer_x());
    EXPECT_NEAR(w.st_bar->x(), units, 5);
    EXPECT_EQ(bar.geometry(), qt::to_pixels(w.st_bar->x(), 536, 20, 1088));
    EXPECT_EQ(widget(*w.dw_remote).geometry(), remote_before);
    EXPECT_EQ(widget(*w.dw_local).geometry(), local_before);
  }
  save_screenshot(w, "w_updown-splitter-dragging");
  QTest::mouseRelease(screen_window, Qt::LeftButton, {}, in_window_at_units(w, 820, 1000));

  const int16_t p = w.st_bar->x();
  EXPECT_NEAR(p, 820, 5);
  EXPECT_EQ(w.dw_remote->width(), p - 32);
  EXPECT_EQ(w.dw_local->x(), p + 20);
  EXPECT_EQ(w.dw_local->width(), w.width() - (p - 32) - 32 - 20 - 36);
  EXPECT_EQ(w.gb_2->x(), w.dw_local->x());
  EXPECT_EQ(w.ddlb_localdir->x(), w.dw_local->x());
  EXPECT_EQ(w.st_bar->back_colour(), kWindowColour);
  EXPECT_EQ(colour_at_middle_of(w, *w.st_bar), qt::to_qcolor(kWindowColour));
  expect_peers_in_place(w);
  save_screenshot(w, "w_updown-after-splitter-drag");

  // The person makes the window wider and lower: only the local pane and
  // its caption follow the width.
  const int16_t local_width = w.dw_local->width();
  const int16_t bar_x = w.st_bar->x();
  qt::WindowPeer& frame = window_peer(w);
  frame.resize(frame.size() + QSize(140, 60));
  ASSERT_TRUE(wait_until([&] { return w.width() > 2976; }));
  EXPECT_EQ(w.dw_local->width(), local_width + (w.width() - 2976));
  EXPECT_EQ(w.gb_2->width(), w.dw_local->width());
  EXPECT_EQ(w.st_bar->x(), bar_x);
  EXPECT_EQ(w.dw_remote->height(), 1088);
  expect_peers_in_place(w);
  save_screenshot(w, "w_updown-after-resize");
}

}  // namespace
}  // namespace transfer_test
