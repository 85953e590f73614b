// Real Qt input reaches the runtime as the person's actions: clicks,
// typing, focus moves, keys with their key state, drags, resizing and
// closing the window.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

#include "platform/qt/edit_peer.h"
#include "platform/qt/units.h"
#include "platform/qt/window_frame.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

namespace qt = platform::qt;
using ::testing::ElementsAre;

using InputTest = QtTest;

bool logged(const TestWindow& w, const std::string& line) {
  return std::find(w.log.begin(), w.log.end(), line) != w.log.end();
}

TEST_F(InputTest, ClicksOnButtonsAndCheckBoxesAreTheRuntimesClicks) {
  TestWindow& w = open_test_window();
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  QTest::mouseClick(&widget(w.cb_dk), Qt::LeftButton);  // disabled: nothing
  EXPECT_THAT(w.log, ElementsAre("sle_server losefocus", "cb_lj clicked"));
  EXPECT_TRUE(w.cb_lj.has_focus());
  w.log.clear();

  // The runtime ticks the box once, before clicked runs; Qt shows its tick.
  auto& box = static_cast<QAbstractButton&>(widget(w.cbx_sendtype));
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_TRUE(w.cbx_sendtype.checked());
  EXPECT_TRUE(box.isChecked());
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(w.cbx_sendtype.checked());
  EXPECT_FALSE(box.isChecked());
  EXPECT_THAT(w.log, ElementsAre("cbx_sendtype clicked 1", "cbx_sendtype clicked 0"));

  // Enter on a focused button clicks it too.
  widget(w.cb_lj).setFocus(Qt::TabFocusReason);
  QTest::keyClick(&widget(w.cb_lj), Qt::Key_Return);
  EXPECT_EQ(w.log.back(), "cb_lj clicked");
}

TEST_F(InputTest, TypingFocusAndSelectAllGoThroughTheRuntime) {
  TestWindow& w = rt::runtime().open_window<TestWindow>();
  show_and_activate(w);
  QLineEdit& server = peer_as<qt::EditPeer>(w.sle_server).field();
  QLineEdit& pass = peer_as<qt::EditPeer>(w.sle_pass).field();

  // The window opens with the focus on the first control of the tab
  // sequence; its getfocus posts the select-all, which shows in the field.
  ASSERT_TRUE(wait_until([&] { return server.selectedText() == "127.0.0.1"; }));
  EXPECT_TRUE(w.sle_server.has_focus());
  EXPECT_EQ(w.sle_server.selected_text(), "127.0.0.1");
  EXPECT_THAT(w.log, ElementsAre("w_test resize 2560x1600", "sle_server getfocus"));
  w.log.clear();

  // A click into another field moves the focus; the select-all runs once
  // the click is over, so the click's own caret does not undo it.
  QTest::mouseClick(&pass, Qt::LeftButton, {}, pass.rect().center());
  ASSERT_TRUE(wait_until([&] { return pass.selectedText() == "abc123"; }));
  EXPECT_THAT(w.log, ElementsAre("sle_server losefocus", "sle_pass getfocus"));
  EXPECT_EQ(w.sle_pass.selected_length(), 6);

  // Back to the server field by Backtab.
  QTest::keyClick(&pass, Qt::Key_Backtab);
  ASSERT_TRUE(wait_until([&] { return server.selectedText() == "127.0.0.1"; }));
  w.log.clear();

  // Typing replaces the selection; the runtime's text follows each key.
  QTest::keyClicks(&server, "10.0.0.2");
  EXPECT_EQ(w.sle_server.text(), "10.0.0.2");
  QTest::keyClick(&server, Qt::Key_Backspace);
  EXPECT_EQ(w.sle_server.text(), "10.0.0.");
  QTest::sendKeyEvent(QTest::Click, &server, Qt::Key_unknown, QString("服"), Qt::NoModifier);
  EXPECT_EQ(w.sle_server.text(), "10.0.0.服");
  EXPECT_EQ(w.sle_server.selected_start(), 9);  // the caret, after the 8 characters

  // Tab leaves the field: modified once, then the focus moves on in the
  // tab order, and the next field selects its text.
  QTest::keyClick(&server, Qt::Key_Tab);
  ASSERT_TRUE(wait_until([&] { return pass.selectedText() == "abc123"; }));
  EXPECT_THAT(w.log, ElementsAre("sle_server modified 10.0.0.服", "sle_server losefocus", "sle_pass getfocus"));
  EXPECT_TRUE(pass.hasFocus());
  EXPECT_TRUE(w.sle_pass.has_focus());

  // A display-only field takes no typing; its double click is an event.
  QLineEdit& caption = peer_as<qt::EditPeer>(w.gb_2).field();
  QTest::keyClicks(&caption, "x");
  EXPECT_EQ(w.gb_2.text(), "本地端");
  QTest::mouseDClick(&caption, Qt::LeftButton, {}, caption.rect().center());
  EXPECT_EQ(w.log.back(), "gb_2 doubleclicked");
}

TEST_F(InputTest, ChoosingFromTheDropDownListIsSelectionChanged) {
  TestWindow& w = open_test_window();
  auto& drives = static_cast<QComboBox&>(widget(w.ddlb_localdir));
  drives.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&drives, Qt::Key_Down);
  EXPECT_EQ(w.ddlb_localdir.selected_index(), 1);
  EXPECT_EQ(w.log.back(), "ddlb_localdir selectionchanged 1 D:\\");
  // Choosing from the open list.
  drives.showPopup();
  QAbstractItemView* view = drives.view();
  ASSERT_TRUE(wait_until([&] { return view->isVisible(); }));
  const QRect third = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
  ASSERT_TRUE(wait_until([&] { return w.ddlb_localdir.selected_index() == 3; }));
  EXPECT_EQ(w.log.back(), "ddlb_localdir selectionchanged 3 E:\\");
  EXPECT_EQ(w.ddlb_localdir.text(), "E:\\");
  // Leaving it raises losefocus.
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  EXPECT_TRUE(logged(w, "ddlb_localdir losefocus"));
}

TEST_F(InputTest, KeysGoToTheFocusedControlOrTheWindowWithTheirKeyState) {
  TestWindow& w = open_test_window();
  // A button does not use F2: the window's key event gets it.
  widget(w.cb_lj).setFocus(Qt::TabFocusReason);
  QTest::keyClick(&widget(w.cb_lj), Qt::Key_F2);
  EXPECT_EQ(w.log.back(), "w_test key 113");
  // An edit keeps its keys, but a function key goes on to the window.
  QLineEdit& server = peer_as<qt::EditPeer>(w.sle_server).field();
  server.setFocus(Qt::TabFocusReason);
  const std::size_t before = w.log.size();
  QTest::keyClick(&server, Qt::Key_Left);
  QTest::keyClick(&server, Qt::Key_Escape);
  QTest::keyClick(&server, Qt::Key_A);
  for (std::size_t i = before; i < w.log.size(); ++i) EXPECT_EQ(w.log[i].rfind("w_test key", 0), std::string::npos);
  QTest::keyClick(&server, Qt::Key_F3);
  EXPECT_EQ(w.log.back(), "w_test key 114");
  EXPECT_EQ(w.sle_server.text(), "127.0.0.a1");
  // KeyDown sees the key and Shift while the list's key event runs, and
  // neither once they are released.
  QTest::keyClick(&widget(w.dw_local), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w.log.back(), "dw_local key 40 down-held shift-held");
  EXPECT_FALSE(rt::key_down(rt::Key::Down));
  EXPECT_FALSE(rt::key_down(rt::Key::Shift));
}

// A function key whose press opens a message box (F2 dials; a dial that
// cannot start answers with a box at once) is let go while the box is up.
// The window system hands that release to the window the box blocks, and
// Qt drops it there. Once the box is answered the key is not down, so the
// next F4 or F3 in the dial-up dialog is not taken for F2 again.
TEST_F(InputTest, AKeyLetGoWhileAMessageBoxIsUpIsNotDownAfterwards) {
  TestWindow& w = open_test_window();
  int boxes = 0;
  w.on("key", [&](const rt::EventArgs& a) {
    w.log.push_back("w_test key " + std::to_string(a.key) + (rt::key_down(rt::Key::F2) ? " F2-held" : ""));
    if (a.key == static_cast<int>(rt::Key::F2) && rt::key_down(rt::Key::F2)) {
      ++boxes;
      rt::message_box("错误", "错误代码: 623。");
    }
  });
  widget(w.cb_lj).setFocus(Qt::TabFocusReason);
  QWindow* window = widget(w.cb_lj).window()->windowHandle();
  ASSERT_NE(window, nullptr);
  when([] { return QApplication::activeModalWidget() != nullptr; }, [&] {
    QTest::keyRelease(window, Qt::Key_F2);  // as the window system delivers it
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
  });
  QTest::keyPress(window, Qt::Key_F2);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(rt::key_down(rt::Key::F2));
  QTest::keyClick(window, Qt::Key_F4);
  EXPECT_EQ(w.log.back(), "w_test key 115") << "F4 alone, not F2 again";
  EXPECT_EQ(boxes, 1);
}

TEST_F(InputTest, AStaticTextDraggedAsASplitterGetsMouseEventsAndThePointer) {
  TestWindow& w = open_test_window();
  QWidget& bar = widget(w.st_bar);
  const QPoint inside(2, 100);
  QTest::mousePress(&bar, Qt::LeftButton, {}, inside);
  EXPECT_EQ(w.log.back(), "st_bar mousedown 1");
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
  EXPECT_EQ(bar.palette().color(QPalette::Window), QColor(0, 0, 0));

  // Moving with the button held moves the bar to the pointer (window units).
  const QPoint right = inside + QPoint(70, 0);
  const QPoint right_in_client = bar.mapTo(&window_peer(w).client(), right);
  const int pointer_units = qt::to_units_x(right_in_client.x());
  QTest::mouseMove(&bar, right);
  EXPECT_EQ(w.pointer_x(), pointer_units);
  EXPECT_EQ(w.st_bar.x(), pointer_units);
  EXPECT_EQ(bar.geometry(), qt::to_pixels(w.st_bar.x(), w.st_bar.y(), w.st_bar.width(), w.st_bar.height()));

  QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFrom(&window_peer(w).client(), right_in_client));
  EXPECT_EQ(w.log.back(), "st_bar mouseup 0 at " + std::to_string(pointer_units));
  EXPECT_EQ(bar.palette().color(QPalette::Window), QColor(238, 238, 251));

  // A click on a static text is its clicked.
  QTest::mouseClick(&widget(w.st_link), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(w.log.back(), "st_link clicked");
}

TEST_F(InputTest, ResizingAndClosingTheWindowGoThroughTheRuntime) {
  TestWindow& w = open_test_window();
  qt::WindowPeer& window = window_peer(w);
  EXPECT_EQ(w.resizes, 1);  // when the window opened
  window.resize(window.width() + 70, window.height() + 40);
  ASSERT_TRUE(wait_until([&] { return w.resizes == 2; }));
  EXPECT_EQ(w.width(), 2560 + 320);
  EXPECT_EQ(w.height(), 1600 + 160);
  EXPECT_EQ(w.log.back(), "w_test resize 2880x1760");

  // closequery may keep the window open.
  w.keep_open = true;
  window.close();
  EXPECT_TRUE(w.is_open());
  EXPECT_TRUE(window.isVisible());
  w.keep_open = false;
  window.close();
  EXPECT_TRUE(w.is_closed());
  EXPECT_EQ(w.log.back(), "w_test close");
  EXPECT_EQ(display().window_peer(w), nullptr);
}

}  // namespace
}  // namespace qt_test
