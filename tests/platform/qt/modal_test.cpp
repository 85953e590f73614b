// What runs in loops of its own: popup menus at the pointer, message boxes
// with the runtime's icons, buttons and default button, response windows
// (modal until closed), and the runtime's timers and posted work driven
// from the Qt event loop.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <thread>

#include "platform/qt/list_peer.h"
#include "platform/qt/message_box_dialog.h"
#include "platform/qt/units.h"
#include "qt_fixture.h"
#include "support/screenshot.h"

namespace qt_test {
namespace {

namespace qt = platform::qt;
using ::testing::ElementsAre;

using ModalTest = QtTest;

struct PaneMenu : rt::Menu {
  rt::MenuItem& m_main = add("m_main", "m_main");
  std::vector<std::string>* log;
  explicit PaneMenu(std::vector<std::string>& l) : rt::Menu("m_popup"), log(&l) {
    for (const char* text : {"下载", "-", "删除", "刷新"}) {
      rt::MenuItem& item = m_main.add(std::string("m_") + text, text);
      item.on("clicked", [this, text] { log->push_back(std::string("menu ") + text); });
    }
    m_main.item(3)->set_enabled(false);
  }
};

// A small response window, drawn as the dial-up dialog is: no title bar,
// a client edge, pictures.
class DialogWindow : public rt::Window {
 public:
  DialogWindow()
      : Window({.name = "qd_test", .title = "947", .type = rt::WindowType::Response, .x = 91, .y = 256,
                .width = 1349, .height = 888, .title_bar = false, .control_menu = false, .min_box = false,
                .max_box = false, .resizable = false, .back_colour = kWindowColour, .client_edge = true}) {
    cb_exit.on("clicked", [this] { rt::close(*this); });
  }
  rt::Picture& p_2_4 = add<rt::Picture>(
      {.name = "p_2_4", .x = 27, .y = 20, .width = 206, .height = 164, .visible = false, .picture = "dialing4.bmp"});
  rt::Picture& p_2_1 = add<rt::Picture>({.name = "p_2_1", .x = 41, .y = 24, .width = 206, .height = 164,
                                         .visible = false, .picture = ".\\dialing1.bmp"});
  rt::StaticText& st_status =
      add<rt::StaticText>({.name = "st_status", .text = "准备连接", .x = 270, .y = 76, .width = 974, .height = 124,
                           .enabled = false, .back_colour = kWindowColour});
  rt::Picture& p_1 =
      add<rt::Picture>({.name = "p_1", .x = 41, .y = 24, .width = 206, .height = 164, .picture = ".\\dial.bmp"});
  rt::SingleLineEdit& sle_phonebook = add<rt::SingleLineEdit>({.name = "sle_phonebook", .text = "16300",
                                                               .x = 480, .y = 252, .width = 677, .height = 88,
                                                               .tab_order = 10, .border = rt::BorderStyle::Lowered});
  rt::CommandButton& cb_exit = add<rt::CommandButton>(
      {.name = "cb_exit", .text = "退出(F4)", .x = 887, .y = 664, .width = 283, .height = 88, .tab_order = 70});
  rt::CommandButton& cb_dial = add<rt::CommandButton>(
      {.name = "cb_dial", .text = "拨号(F2)", .x = 137, .y = 664, .width = 283, .height = 88, .tab_order = 50});
  rt::StaticText& st_1 = add<rt::StaticText>({.name = "st_1", .text = "电话号码(N)：", .x = 73, .y = 276,
                                              .width = 402, .height = 72, .enabled = false,
                                              .back_colour = kWindowColour, .alignment = rt::Alignment::Center});
};

TEST_F(ModalTest, APopupMenuOpensAtThePointerAndRunsTheChosenItem) {
  TestWindow& w = open_test_window();
  PaneMenu menu(w.log);
  w.dw_local.on("rbuttondown", [&] { menu.m_main.pop_menu(w.pointer_x(), w.pointer_y(), &w); });
  QWidget& view = *peer_as<qt::ListPeer>(w.dw_local).viewport();
  const QPoint at(60, 50);

  QRect menu_place;
  QStringList texts;
  when([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, [&] {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    menu_place = shown->geometry();
    for (QAction* a : shown->actions()) texts << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : "(off)"));
    QAction* refresh = shown->actions().at(3);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(refresh).center());
  });
  QTest::mouseClick(&view, Qt::RightButton, {}, at);

  EXPECT_EQ(texts, QStringList({"下载", "-", "删除(off)", "刷新"}));
  EXPECT_EQ(menu_place.topLeft(), view.mapToGlobal(at));
  EXPECT_EQ(w.log.back(), "menu 刷新");
  ASSERT_NE(rt::runtime().popups.last(), nullptr);
  EXPECT_EQ(rt::runtime().popups.last()->x, w.pointer_x());

  // Escape closes the menu and nothing runs.
  w.log.clear();
  when([] { return QApplication::activePopupWidget() != nullptr; },
       [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  QTest::mouseClick(&view, Qt::RightButton, {}, at);
  EXPECT_TRUE(w.log.empty());
  save_screenshot(w, "test_window_after_menu");
}

TEST_F(ModalTest, MessageBoxesShowTheRuntimesIconButtonsAndDefault) {
  TestWindow& w = open_test_window();
  w.cb_lj.on("clicked", [&] {
    const int16_t answer = rt::message_box("提示", "确定删除选定的文件吗？", rt::Icon::Question, rt::Buttons::YesNo, 2);
    w.log.push_back("answer " + std::to_string(answer));
  });
  QString title, text, default_text;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    for (int n = 1; n <= 2; ++n) buttons << box->findChild<QPushButton*>(qt::message_box_button_name(n))->text();
    default_text = box->defaultButton()->text();
    test_support::save_screenshot_file(box->grab(), QStringLiteral(FTPW_SCREENSHOT_DIR "/message_box_question.png"));
    box->findChild<QPushButton*>(qt::message_box_button_name(1))->click();
  });
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  EXPECT_EQ(title, QString("提示"));
  EXPECT_EQ(text, QString("确定删除选定的文件吗？"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, QStringList({"是(&Y)", "否(&N)"}));
  EXPECT_EQ(default_text, QString("否(&N)"));
  EXPECT_EQ(w.log.back(), "answer 1");
  ASSERT_NE(rt::runtime().boxes.last(), nullptr);
  EXPECT_EQ(rt::runtime().boxes.last()->answer, rt::Answer::Yes);

  // A notice: information icon, one OK, which Escape answers too.
  w.cb_lj.on("clicked", [&] { w.log.push_back("answer " + std::to_string(rt::message_box("系统提示", " 创建'123'文件夹成功"))); });
  when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    icon = box->icon();
    test_support::save_screenshot_file(box->grab(), QStringLiteral(FTPW_SCREENSHOT_DIR "/message_box_notice.png"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(w.log.back(), "answer 1");
}

// A text wider than the screen allows (a server name of 300 characters
// without a blank) wraps inside the box instead of running off its edge.
TEST_F(ModalTest, AMessageBoxWrapsATextTooWideForTheScreen) {
  TestWindow& w = open_test_window();
  const std::string server = std::string(120, 'a') + ".example-" + std::string(170, 'b') + ".cn";
  const std::string text = "不能连接主机 " + server + " 。";
  w.cb_lj.on("clicked", [&] { rt::message_box("提示", text); });
  QRect screen, box_area, label_area, ink;
  QString shown;
  int line = 0;
  when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    screen = box->screen()->availableGeometry();
    box_area = box->frameGeometry();
    label_area = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
    shown = label->text();
    line = label->fontMetrics().height();
    // Where the label's text is drawn, lines wrapped at its width.
    ink = label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap | label->alignment(), shown);
    test_support::save_screenshot_file(box->grab(), QStringLiteral(FTPW_SCREENSHOT_DIR "/message_box_long_text.png"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(screen.contains(box_area)) << "the box fits on the screen";
  EXPECT_LE(ink.width(), label_area.width()) << "no line runs past the label's edge";
  EXPECT_GE(ink.height(), 3 * line) << "the name wraps over several lines";
  EXPECT_EQ(shown.remove(QChar(0x200B)).toStdString(), text) << "every character is shown";
  EXPECT_EQ(rt::runtime().boxes.last()->text, text);
}

TEST_F(ModalTest, AResponseWindowIsModalUntilItCloses) {
  TestWindow& w = open_test_window();
  DialogWindow dialog;
  w.cb_dk.set_enabled(true);
  w.cb_dk.on("clicked", [&] { w.log.push_back("cb_dk clicked"); });
  w.cb_lj.on("clicked", [&] {
    rt::open(dialog);
    w.log.push_back("dialog closed");
  });

  bool other_window_took_input = true;
  bool frameless = false, modal = false;
  when([&] { return display().window_peer(dialog) != nullptr && display().window_peer(dialog)->isVisible(); }, [&] {
    qt::WindowPeer& peer = window_peer(dialog);
    frameless = peer.windowFlags().testFlag(Qt::FramelessWindowHint);
    modal = peer.windowModality() == Qt::ApplicationModal;
    EXPECT_EQ(peer.size(), QSize(295, 222));  // 1349 x 888 units, drawn without a frame manager's
    save_screenshot(dialog, "response_window");
    // The window below takes no input meanwhile.
    w.log.clear();
    QTest::mouseClick(&widget(w.cb_dk), Qt::LeftButton);
    QTest::keyClick(&widget(w.cb_dk), Qt::Key_Space);
    other_window_took_input = !w.log.empty();
    QTest::mouseClick(&widget(dialog.cb_exit), Qt::LeftButton);
  });
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);

  EXPECT_TRUE(frameless);
  EXPECT_TRUE(modal);
  EXPECT_FALSE(other_window_took_input);
  EXPECT_TRUE(dialog.is_closed());
  EXPECT_THAT(w.log, ElementsAre("dialog closed"));
  EXPECT_EQ(display().window_peer(dialog), nullptr);
}

TEST_F(ModalTest, TopMostWindowsStayOnTop) {
  TestWindow& w = open_test_window();
  EXPECT_FALSE(window_peer(w).windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  w.set_top_most(true);
  EXPECT_TRUE(window_peer(w).windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window_peer(w).isVisible());
}

TEST_F(ModalTest, TimersAndPostedWorkRunFromTheQtLoop) {
  TestWindow& w = open_test_window();
  rt::timer(0.02, w);
  EXPECT_TRUE(wait_until([&] { return w.timers >= 3; }, 2000));
  rt::timer(0, w);
  const int stopped_at = w.timers;
  QTest::qWait(60);
  EXPECT_EQ(w.timers, stopped_at);

  // A window message posted from another thread reaches the window's
  // other event without anyone yielding.
  const uint32_t number = rt::register_window_message("RasDialEvent");
  w.on("other", [&](const rt::EventArgs& a) { w.log.push_back("other " + std::to_string(a.wparam)); });
  std::thread poster([&] { rt::post_message(rt::handle(w), number, 8192, 0); });
  poster.join();
  EXPECT_TRUE(wait_until([&] { return !w.log.empty(); }, 2000));
  EXPECT_THAT(w.log, ElementsAre("other 8192"));
}

TEST_F(ModalTest, PointerShapesFollowTheRuntime) {
  TestWindow& w = open_test_window();
  rt::set_pointer(rt::Pointer::HourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  rt::set_pointer(rt::Pointer::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  w.st_bar.set_pointer(rt::Pointer::SizeWE);
  EXPECT_EQ(widget(w.st_bar).cursor().shape(), Qt::SizeHorCursor);
}

}  // namespace
}  // namespace qt_test
