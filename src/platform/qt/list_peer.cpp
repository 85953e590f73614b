#include "platform/qt/list_peer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/qt/borders.h"
#include "platform/qt/colours.h"
#include "platform/qt/fonts.h"
#include "platform/qt/key_forwarding.h"
#include "platform/qt/units.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace dw = platform::datawindow;
namespace rt = platform::runtime;

namespace {

Qt::Alignment to_qalignment(dw::Alignment alignment) {
  switch (alignment) {
    case dw::Alignment::right: return Qt::AlignRight | Qt::AlignVCenter;
    case dw::Alignment::centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

ListPeer::ListPeer(dw::DataWindowControl& list, QWidget* parent)
    : QAbstractScrollArea(parent), ControlPeer(list, *this), list_(&list) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(to_pixels_x(64));
  viewport()->setAutoFillBackground(false);
  viewport()->setFont(to_qfont(list.layout().font));
  list.add_observer(this);
  if (!list.IsRedrawOn()) viewport()->setUpdatesEnabled(false);
}

ListPeer::~ListPeer() { detach(); }

void ListPeer::detach() {
  if (list_ != nullptr) {
    list_->remove_observer(this);
    list_->set_display_view_height(0);
  }
  list_ = nullptr;
  ControlPeer::detach();
}

void ListPeer::apply(rt::Property property) {
  switch (property) {
    case rt::Property::Border:
      apply_border(*this, list_->border());
      break;
    case rt::Property::Font:
      // The layout has its own font; the control's is not drawn.
      viewport()->setFont(to_qfont(list_->layout().font));
      break;
    case rt::Property::Size:
    case rt::Property::Visible:
      schedule_refresh();
      break;
    default:
      break;
  }
}

int ListPeer::layout_width() const {
  int right = 0;
  for (const dw::Caption& c : list_->layout().captions) right = std::max(right, c.rect.x + c.rect.width);
  for (const dw::Cell& c : list_->layout().cells) right = std::max(right, c.rect.x + c.rect.width);
  return right;
}

int ListPeer::visible_rows() const {
  const dw::Layout& layout = list_->layout();
  if (layout.detail.height <= 0) return 1;
  return std::max(1, (to_units_y(viewport()->height()) - layout.header.height) / layout.detail.height);
}

void ListPeer::schedule_refresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  // Queued: a listing of many rows costs one refresh when the loop comes round.
  QMetaObject::invokeMethod(this, [this] { refresh_now(); }, Qt::QueuedConnection);
}

void ListPeer::refresh_now() {
  refresh_pending_ = false;
  if (list_ == nullptr) return;
  update_scroll_bars();
  viewport()->update();
}

void ListPeer::redraw_changed(bool on) {
  viewport()->setUpdatesEnabled(on);
  if (on) schedule_refresh();
}

void ListPeer::update_scroll_bars() {
  scrolling_ = true;
  const int rows = visible_rows();
  QScrollBar& vertical = *verticalScrollBar();
  vertical.setRange(0, std::max(0, list_->RowCount() - rows));
  vertical.setPageStep(rows);
  vertical.setValue(list_->top_row() - 1);
  QScrollBar& horizontal = *horizontalScrollBar();
  const int view = viewport()->width();
  horizontal.setRange(0, std::max(0, to_pixels_x(layout_width()) - view));
  horizontal.setPageStep(std::max(view, 1));
  horizontal.setValue(to_pixels_x(list_->x_offset()));
  scrolling_ = false;
  tell_list_its_view();
}

void ListPeer::tell_list_its_view() {
  if (list_ == nullptr) return;
  // Nothing of the program changes while a call waits, the list included:
  // it learns its view once the call is over.
  if (rt::runtime().serving_wait()) {
    if (view_pending_) return;
    view_pending_ = true;
    QTimer::singleShot(kViewRetryMs, this, [this] {
      view_pending_ = false;
      tell_list_its_view();
    });
    return;
  }
  // The rows show above the horizontal scroll bar, not in the whole control.
  list_->set_display_view_height(to_units_y(viewport()->height()));
  // The offset follows the bar when the range shrank under it.
  list_->set_x_offset(to_units_x(horizontalScrollBar()->value()));
}

void ListPeer::scrollContentsBy(int, int) {
  if (scrolling_ || list_ == nullptr) return;
  list_->set_top_row(verticalScrollBar()->value() + 1);
  list_->set_x_offset(to_units_x(horizontalScrollBar()->value()));
  viewport()->update();
}

void ListPeer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (list_ != nullptr) update_scroll_bars();
}

void ListPeer::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (list_ == nullptr) return;
  ++paint_count_;
  const dw::Layout& layout = list_->layout();
  painter.fillRect(viewport()->rect(), to_qcolor(layout.background));
  const int rows_in_view = visible_rows() + 1;
  const int32_t last = std::min(list_->RowCount(), list_->top_row() + rows_in_view);
  for (int32_t row = list_->top_row(); row <= last; ++row) {
    draw_row(painter, row, layout.header.height + (row - list_->top_row()) * layout.detail.height);
  }
  draw_header(painter);
}

void ListPeer::draw_header(QPainter& painter) {
  const dw::Layout& layout = list_->layout();
  if (layout.header.height <= 0) return;
  if (!is_transparent(layout.header.colour)) {
    painter.fillRect(QRect(0, 0, viewport()->width(), to_pixels_y(layout.header.height)),
                     to_qcolor(layout.header.colour));
  }
  for (const dw::Caption& c : layout.captions) {
    const QRect box = to_pixels(c.rect.x - list_->x_offset(), c.rect.y, c.rect.width, c.rect.height);
    if (!is_transparent(c.background)) painter.fillRect(box, to_qcolor(c.background));
    painter.setPen(to_qcolor(c.text_colour));
    painter.drawText(box, to_qalignment(c.alignment) | Qt::TextSingleLine, QString::fromStdString(c.text));
  }
}

void ListPeer::draw_row(QPainter& painter, int32_t row, int band_top) {
  const dw::Layout& layout = list_->layout();
  const bool selected = list_->IsSelected(row);
  const QRect band = to_pixels(0, band_top, 0, layout.detail.height);
  if (selected) {
    painter.fillRect(QRect(0, band.y(), viewport()->width(), band.height()), palette().color(QPalette::Highlight));
  } else if (!is_transparent(layout.detail.colour)) {
    painter.fillRect(QRect(0, band.y(), viewport()->width(), band.height()), to_qcolor(layout.detail.colour));
  }
  for (const dw::Cell& c : layout.cells) {
    const QRect box = to_pixels(c.rect.x - list_->x_offset(), band_top + c.rect.y, c.rect.width, c.rect.height);
    if (box.right() < 0 || box.left() > viewport()->width()) continue;
    if (!selected && !is_transparent(c.background)) painter.fillRect(box, to_qcolor(c.background));
    painter.setPen(selected ? palette().color(QPalette::HighlightedText)
                            : to_qcolor(list_->text_colour(row, c.column)));
    painter.drawText(box.adjusted(1, 0, -1, 0), to_qalignment(c.alignment) | Qt::TextSingleLine,
                     QString::fromStdString(list_->display_text(row, c.column)));
  }
  // The current-row marker, when the list shows one.
  if (row == list_->GetRow() && list_->RowFocusIndicatorKind() != dw::focus_off) {
    const int mid = band.y() + band.height() / 2;
    const QPoint arrow[] = {{1, mid - 4}, {6, mid}, {1, mid + 4}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    painter.drawPolygon(arrow, 3);
  }
}

rt::EventArgs ListPeer::args_at(QPoint pixels, const QMouseEvent& event) const {
  rt::EventArgs args;
  args.xpos = to_units_x(pixels.x());
  args.ypos = to_units_y(pixels.y());
  args.flags = 0;
  if (event.buttons() & Qt::LeftButton) args.flags |= rt::mouse_flags::Left;
  if (event.buttons() & Qt::RightButton) args.flags |= rt::mouse_flags::Right;
  if (event.modifiers() & Qt::ShiftModifier) args.flags |= rt::mouse_flags::Shift;
  if (event.modifiers() & Qt::ControlModifier) args.flags |= rt::mouse_flags::Control;
  return args;
}

void ListPeer::mousePressEvent(QMouseEvent* event) {
  if (list_ == nullptr) return;
  const rt::EventArgs args = args_at(event->position().toPoint(), *event);
  forward_mouse(*event);
  if (list_ == nullptr) return;
  if (event->button() == Qt::LeftButton) {
    list_->click(args);
  } else if (event->button() == Qt::RightButton) {
    list_->right_click(args);
  }
}

void ListPeer::mouseDoubleClickEvent(QMouseEvent* event) {
  if (list_ == nullptr || event->button() != Qt::LeftButton) {
    if (event->button() == Qt::RightButton) mousePressEvent(event);
    return;
  }
  // The first press was the click; the second is the double click.
  rt::EventArgs args = args_at(event->position().toPoint(), *event);
  const dw::HitTest hit = list_->hit_test(args.xpos, args.ypos);
  args.row = hit.row;
  args.dwo = hit.object;
  raise_event("doubleclicked", args);
}

void ListPeer::mouseMoveEvent(QMouseEvent* event) { forward_mouse(*event); }

void ListPeer::mouseReleaseEvent(QMouseEvent* event) { forward_mouse(*event); }

void ListPeer::keyPressEvent(QKeyEvent* event) {
  if (list_ != nullptr) forward_key(*list_, *event);
  event->accept();
}

}  // namespace platform::qt
