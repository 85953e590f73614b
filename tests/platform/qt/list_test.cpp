// The list control's peer: rows drawn from the layout with their colours
// and the selection, clicks on captions and rows arriving as the list's
// events with the row and object under the pointer, scrolling, and a
// listing that yields after every row without repainting after every row.
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/qt/list_peer.h"
#include "platform/qt/units.h"
#include "qt_fixture.h"

namespace qt_test {
namespace {

namespace qt = platform::qt;

class ListTest : public QtTest {
 protected:
  // The middle of a row's cell, or of a caption (row 0), in the viewport's
  // pixels; the column's left part when the cell runs past the view.
  QPoint at_cell(const dw::DataWindowControl& list, int32_t row, const std::string& column) {
    const dw::Layout& layout = list.layout();
    const dw::Rect& r = row == 0 ? layout.caption(column + "_t")->rect : layout.cell(column)->rect;
    const int y = row == 0 ? r.y + r.height / 2
                           : layout.header.height + (row - list.top_row()) * layout.detail.height + r.y + r.height / 2;
    return QPoint(qt::to_pixels_x(r.x - list.x_offset() + 60), qt::to_pixels_y(y));
  }
  QWidget& viewport(const dw::DataWindowControl& list) { return *peer_as<qt::ListPeer>(list).viewport(); }

  // How many pixels of the box look like `colour` (near enough).
  static int pixels_like(const QImage& image, QRect box, QColor colour) {
    int n = 0;
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
            std::abs(c.blue() - colour.blue()) < 60) {
          ++n;
        }
      }
    }
    return n;
  }
  QRect band_of(const dw::DataWindowControl& list, int32_t row, const std::string& column) {
    const dw::Layout& layout = list.layout();
    const dw::Rect& r = layout.cell(column)->rect;
    return qt::to_pixels(r.x - list.x_offset(), layout.header.height + (row - list.top_row()) * layout.detail.height,
                         r.width, layout.detail.height);
  }
};

TEST_F(ListTest, RowsAreDrawnFromTheLayoutWithFoldersInRedAndTheSelection) {
  TestWindow& w = open_test_window();
  auto& list = peer_as<qt::ListPeer>(w.dw_local);
  w.dw_local.SelectRow(3, true);
  ASSERT_TRUE(wait_until([&] { return list.paint_count() > 0; }));

  QImage image = viewport(w.dw_local).grab().toImage();
  const QColor red(255, 0, 0), black(0, 0, 0), navy(10, 36, 106);
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 1, "filename"), red), 1);   // ".."
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 2, "filename"), red), 5);   // "docs"
  EXPECT_EQ(pixels_like(image, band_of(w.dw_local, 4, "filename"), red), 0);   // "photo.jpg"
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 4, "filename"), black), 5);
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 3, "filename"), navy), 100);  // selected
  EXPECT_EQ(pixels_like(image, band_of(w.dw_local, 2, "filename"), navy), 0);

  // Scrolled to the right, the size column shows "文件夹" in red for
  // folders and the size in black for files.
  list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
  EXPECT_GT(w.dw_local.x_offset(), 0);
  QCoreApplication::processEvents();
  image = viewport(w.dw_local).grab().toImage();
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 2, "filesize"), red), 5);
  EXPECT_EQ(pixels_like(image, band_of(w.dw_local, 5, "filesize"), red), 0);
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 5, "filesize"), black), 3);
  EXPECT_GT(pixels_like(image, band_of(w.dw_local, 4, "filetime"), black), 5);
  save_screenshot(w, "test_window_list_scrolled");
}

TEST_F(ListTest, ClicksArriveWithTheCaptionOrTheRowUnderThePointer) {
  TestWindow& w = open_test_window();
  QWidget& view = viewport(w.dw_local);
  QTest::mouseClick(&view, Qt::LeftButton, {}, at_cell(w.dw_local, 0, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 0 filename_t");
  QTest::mouseClick(&view, Qt::LeftButton, {}, at_cell(w.dw_local, 2, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 2 filename");
  EXPECT_EQ(w.dw_local.GetRow(), 2);
  EXPECT_EQ(w.dw_local.GetClickedRow(), 2);
  EXPECT_TRUE(w.dw_local.has_focus());
  // The key state is kept for KeyDown queries in the script.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, at_cell(w.dw_local, 4, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 4 filename shift");
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, at_cell(w.dw_local, 1, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 1 filename ctrl");
  // Below the last row: no row, no object.
  QTest::mouseClick(&view, Qt::LeftButton, {}, at_cell(w.dw_local, 8, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 0 datawindow");

  // A right click is rbuttondown with the row; it moves no current row.
  QTest::mouseClick(&view, Qt::RightButton, {}, at_cell(w.dw_local, 3, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local rbuttondown row 3");
  EXPECT_EQ(w.dw_local.GetRow(), 1);
  EXPECT_EQ(w.pointer_y(), w.dw_local.y() + qt::to_units_y(at_cell(w.dw_local, 3, "filename").y()));

  // A double click: clicked for its first press, doubleclicked for its second.
  w.log.clear();
  QTest::mouseClick(&view, Qt::LeftButton, {}, at_cell(w.dw_local, 5, "filename"));
  QTest::mouseDClick(&view, Qt::LeftButton, {}, at_cell(w.dw_local, 5, "filename"));
  EXPECT_THAT(w.log, ::testing::ElementsAre("dw_local clicked row 5 filename", "dw_local doubleclicked row 5 filename"));
}

TEST_F(ListTest, ScrollingFollowsTheListsTopRow) {
  TestWindow& w = open_test_window();
  for (int i = 0; i < 200; ++i) w.add_row("file" + std::to_string(i), i, {2024, 1, 1, 0, 0, 0});
  auto& list = peer_as<qt::ListPeer>(w.dw_local);
  QScrollBar& bar = *list.verticalScrollBar();
  ASSERT_TRUE(wait_until([&] { return bar.maximum() > 150; }));

  w.dw_local.ScrollToRow(150);
  ASSERT_TRUE(wait_until([&] { return bar.value() == w.dw_local.top_row() - 1; }));
  EXPECT_GT(w.dw_local.top_row(), 100);

  // The person scrolls: the list's top row follows, and a click hits the
  // row shown under the pointer.
  bar.setValue(20);
  EXPECT_EQ(w.dw_local.top_row(), 21);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at_cell(w.dw_local, 23, "filename"));
  EXPECT_EQ(w.log.back(), "dw_local clicked row 23 filename");
  // Keys move the current row, and the view follows it.
  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(w.dw_local.GetRow(), 205);
  ASSERT_TRUE(wait_until([&] { return bar.value() == bar.maximum(); }));
}

// While a platform call waits nothing of the program changes, the list
// included: a refresh that comes up then repaints and leaves the list's
// own view (its horizontal offset) for later.
TEST_F(ListTest, ARefreshWhileACallWaitsChangesNothingInTheList) {
  TestWindow& w = open_test_window();
  auto& list = peer_as<qt::ListPeer>(w.dw_local);
  ASSERT_TRUE(wait_until([&] { return list.paint_count() > 0; }));
  w.dw_local.set_x_offset(30000);  // beyond the layout: the bar stops short of it
  w.add_row("late.txt", 1, {2024, 1, 1, 0, 0, 0});  // the peer's refresh is queued
  rt::runtime().serve_wait();  // as a blocking call does between its slices
  EXPECT_EQ(w.dw_local.x_offset(), 30000) << "the list changed inside the wait";
  ASSERT_TRUE(wait_until([&] { return w.dw_local.x_offset() != 30000; })) << "the list never learned its view";
  EXPECT_EQ(w.dw_local.x_offset(), qt::to_units_x(list.horizontalScrollBar()->value()));
}

TEST_F(ListTest, AListingThatYieldsAfterEveryRowRepaintsOnlyNowAndThen) {
  TestWindow& w = open_test_window();
  auto& list = peer_as<qt::ListPeer>(w.dw_local);
  ASSERT_TRUE(wait_until([&] { return list.paint_count() > 0; }));
  constexpr int kRows = 5000;
  int ticks = 0;
  QTimer input;  // stands for the person's input while the listing runs
  QObject::connect(&input, &QTimer::timeout, [&] { ++ticks; });
  input.start(1);
  int ticks_during = 0;
  int paints_during = 0;
  w.cb_lj.on("clicked", [&] {
    const int paints_before = list.paint_count();
    QElapsedTimer clock;
    clock.start();
    w.dw_local.Reset();
    for (int i = 0; i < kRows; ++i) {
      w.add_row("row" + std::to_string(i), i, {2024, 1, 1, 0, 0, 0});
      rt::yield();
    }
    // Long enough that Qt had its rounds of input and paints meanwhile.
    while (clock.elapsed() < 3 * qt::Display::kYieldRoundMs) rt::yield();
    w.dw_local.SetSort("filesize D");
    w.dw_local.Sort();
    ticks_during = ticks;
    paints_during = list.paint_count() - paints_before;
  });
  QTest::mouseClick(&widget(w.cb_lj), Qt::LeftButton);
  EXPECT_GT(ticks_during, 0);          // input was handled while listing
  EXPECT_LT(paints_during, kRows / 50);  // ...but the rows were not painted one by one
  ASSERT_TRUE(wait_until([&] { return list.verticalScrollBar()->maximum() > kRows - 30; }));
  EXPECT_EQ(w.dw_local.GetItemString(1, "filename"), "row4999");
}

}  // namespace
}  // namespace qt_test
