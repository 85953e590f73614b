// The list control: a view over its DataWindowControl drawn from the
// layout in layout units (captions, cells at their positions, the per-row
// texts and colours, the selection as the rows hold it), scrolled through
// the list's top row and horizontal offset.
//
// Input becomes the runtime's: a left press is the list's click (the row
// and the layout object under the pointer decide clicked's row and dwo, so
// a press on a caption is a caption click), a double click raises
// doubleclicked, a right press rbuttondown, keys the list's key handling
// (the key state is kept for KeyDown). Changes to the rows are gathered
// and repainted once the event loop comes round, never once per row; a
// repaint while a platform call waits changes nothing in the list.
#pragma once

#include <QAbstractScrollArea>

#include "platform/datawindow/datawindow_control.h"
#include "platform/datawindow/observer.h"
#include "platform/qt/control_peer.h"

namespace platform::qt {

class ListPeer : public QAbstractScrollArea, public ControlPeer, private datawindow::Observer {
 public:
  ListPeer(datawindow::DataWindowControl& list, QWidget* parent);
  ~ListPeer() override;

  void detach() override;

  // How often the rows were painted (for tests of repaint coalescing).
  int paint_count() const { return paint_count_; }

 protected:
  void apply(runtime::Property property) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  datawindow::DataWindowControl* list() const { return list_; }
  // The pointer in layout units inside the list.
  runtime::EventArgs args_at(QPoint pixels, const QMouseEvent& event) const;
  // Width of the layout in layout units (its rightmost object).
  int layout_width() const;
  int visible_rows() const;
  void schedule_refresh();
  void refresh_now();
  void update_scroll_bars();
  // The list's view height and horizontal offset from the widget, once no
  // platform call waits.
  void tell_list_its_view();
  void draw_header(QPainter& painter);
  void draw_row(QPainter& painter, int32_t row, int band_top);

  // ---- datawindow::Observer: every change only schedules a refresh.
  void rows_inserted(int32_t, int32_t) override { schedule_refresh(); }
  void rows_deleted(int32_t, int32_t) override { schedule_refresh(); }
  void rows_reset() override { schedule_refresh(); }
  void row_changed(int32_t, int) override { schedule_refresh(); }
  void selection_changed(int32_t, int32_t) override { schedule_refresh(); }
  void rows_sorted() override { schedule_refresh(); }
  void current_row_changed(int32_t) override { schedule_refresh(); }
  void top_row_changed(int32_t) override { schedule_refresh(); }
  void redraw_changed(bool on) override;

  datawindow::DataWindowControl* list_;
  static constexpr int kViewRetryMs = 20;
  bool refresh_pending_ = false;
  bool view_pending_ = false;
  bool scrolling_ = false;  // our own scroll bar update is under way
  int paint_count_ = 0;
};

}  // namespace platform::qt
