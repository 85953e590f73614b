#include "platform/qt/window_peer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>
#include <QtWidgets/qdrawutil.h>
#include <algorithm>

#include "platform/qt/colours.h"
#include "platform/qt/control_peer.h"
#include "platform/qt/display.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/peer_factory.h"
#include "platform/qt/pictures.h"
#include "platform/qt/units.h"
#include "platform/qt/window_frame.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

WindowPeer::WindowPeer(rt::Window& window, Display& display)
    : QWidget(nullptr, Qt::Window), window_(&window), display_(display), client_(new QWidget(this)) {
  setObjectName(QString::fromStdString(window.name()));
  setPalette(classic_palette());
  client_->setObjectName(QStringLiteral("client"));
  client_->setAutoFillBackground(true);
  make_peers(window, *client_);
  for (ControlPeer* peer : peers_) peer->refresh();
  restack(window);
  chain_tab_order();
  apply_style();
  apply_colour();
  apply_geometry();
}

WindowPeer::~WindowPeer() = default;

void WindowPeer::make_peers(const rt::Container& container, QWidget& parent) {
  for (rt::Control* control : container.controls()) {
    ControlPeer* peer = make_peer(*control, parent, display_);
    if (peer == nullptr) continue;
    peers_.push_back(peer);
    if (const auto* holder = dynamic_cast<const rt::Container*>(control)) make_peers(*holder, peer->widget());
  }
}

void WindowPeer::property_changed(rt::Property property) {
  if (window_ == nullptr) return;
  switch (property) {
    case rt::Property::Position:
    case rt::Property::Size:
      if (!placing_) apply_geometry();
      break;
    case rt::Property::BackColour:
      apply_colour();
      break;
    case rt::Property::Title:
      setWindowTitle(QString::fromStdString(window_->title()));
      break;
    case rt::Property::Visible:
      setVisible(window_->visible());
      break;
    case rt::Property::WindowStyle:
    case rt::Property::TopMost:
      apply_style();
      break;
    case rt::Property::Focus:
      apply_focus();
      break;
    default:
      break;
  }
}

void WindowPeer::apply_style() {
  const WindowFrame frame = window_frame(*window_);
  const bool dialog = window_->type() == rt::WindowType::Response || window_->type() == rt::WindowType::Popup;
  Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
  if (frame.frameless) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (window_->control_menu()) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (window_->min_box()) flags |= Qt::WindowMinimizeButtonHint;
    if (window_->max_box()) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (window_->top_most()) flags |= Qt::WindowStaysOnTopHint;
  const bool was_visible = isVisible();
  setWindowFlags(flags);  // hides the window
  if (window_->type() == rt::WindowType::Response) setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QString::fromStdString(window_->title()));
  // "AppIcon!" is the application's own icon, which Application sets.
  const std::string& icon = window_->icon();
  if (!icon.empty() && icon.back() != '!') {
    const QPixmap picture = load_picture(icon);
    if (!picture.isNull()) setWindowIcon(QIcon(picture));
  }
  if (was_visible) show();
}

void WindowPeer::apply_geometry() {
  placing_ = true;
  const QSize size = widget_size(*window_);
  if (window_->resizable()) {
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
  } else {
    setFixedSize(size);
  }
  move(to_pixels_x(window_->x()), to_pixels_y(window_->y()));
  placing_ = false;
  place_client();
}

void WindowPeer::place_client() {
  if (window_ == nullptr) return;
  client_->setGeometry(rect().marginsRemoved(window_frame(*window_).inner));
}

void WindowPeer::apply_colour() {
  QPalette p = client_->palette();
  p.setColor(QPalette::Window, to_qcolor(window_->back_colour()));
  client_->setPalette(p);
}

void WindowPeer::apply_focus() {
  rt::Control* focused = window_->focused();
  if (focused == nullptr) return;
  ControlPeer* peer = display_.control_peer(*focused);
  if (peer == nullptr) return;
  QWidget& target = peer->focus_widget();
  if (!target.hasFocus()) target.setFocus(Qt::OtherFocusReason);
}

void WindowPeer::chain_tab_order() {
  std::vector<ControlPeer*> chain;
  for (ControlPeer* peer : peers_) {
    const rt::Control* c = peer->control();
    if (c != nullptr && c->takes_focus() && c->tab_order() > 0) chain.push_back(peer);
  }
  std::stable_sort(chain.begin(), chain.end(), [](const ControlPeer* a, const ControlPeer* b) {
    return a->control()->tab_order() < b->control()->tab_order();
  });
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(&chain[i - 1]->focus_widget(), &chain[i]->focus_widget());
  }
}

void WindowPeer::restack(const rt::Container& container) {
  // Topmost first: raise from the bottom up, so the first ends on top.
  const std::vector<rt::Control*> order = container.front_to_back();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (ControlPeer* peer = display_.control_peer(**it)) peer->widget().raise();
  }
}

void WindowPeer::show_window() {
  if (window_ == nullptr || !window_->visible()) return;
  show();
  activateWindow();
  apply_focus();
}

void WindowPeer::run_modal() {
  if (window_ == nullptr || !window_->is_open()) return;
  QEventLoop loop;
  modal_loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
}

void WindowPeer::detach() {
  for (ControlPeer* peer : peers_) peer->detach();
  window_ = nullptr;
  if (modal_loop_) modal_loop_->quit();
}

void WindowPeer::paintEvent(QPaintEvent*) {
  if (window_ == nullptr) return;
  QPainter painter(this);
  const WindowFrame frame = window_frame(*window_);
  QRect box = rect();
  if (frame.frameless) {
    qDrawWinPanel(&painter, box, palette(), false);
    box.adjust(2, 2, -2, -2);
  }
  if (window_->client_edge()) qDrawWinPanel(&painter, box, palette(), true);
}

void WindowPeer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place_client();
  if (placing_ || window_ == nullptr) return;
  if (display_.serving_wait()) {
    display_.geometry_after_wait(*window_);
    return;
  }
  follow_person();
}

void WindowPeer::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (placing_ || window_ == nullptr) return;
  if (display_.serving_wait()) {
    display_.geometry_after_wait(*window_);
    return;
  }
  follow_person();
}

void WindowPeer::follow_person() {
  if (window_ == nullptr) return;
  placing_ = true;  // the runtime's place follows the person; do not push it back
  const QPoint at = pos();
  if (at != QPoint(to_pixels_x(window_->x()), to_pixels_y(window_->y()))) {
    window_->move(static_cast<int16_t>(to_units_x(at.x())), static_cast<int16_t>(to_units_y(at.y())));
  }
  if (window_ != nullptr && size() != widget_size(*window_)) {
    const QSize units = window_size_in_units(*window_, size());
    window_->resize_to(static_cast<int16_t>(units.width()), static_cast<int16_t>(units.height()));
  }
  placing_ = false;
}

void WindowPeer::closeEvent(QCloseEvent* event) {
  if (window_ != nullptr && window_->is_open() && display_.serving_wait()) {
    // Nothing of the program runs while a call blocks: the call is asked
    // to stop, and the close comes once it is over.
    rt::runtime().keep_close(*window_);
    event->ignore();
    return;
  }
  // The runtime decides: closequery may keep the window open.
  if (window_ != nullptr && window_->is_open() && rt::close(*window_) != 1) {
    event->ignore();
    return;
  }
  event->accept();
}

void WindowPeer::keyPressEvent(QKeyEvent* event) {
  const int32_t key = virtual_key(*event);
  if (window_ == nullptr || key == 0) {
    event->ignore();
    return;
  }
  window_->press_key(static_cast<rt::Key>(key), key_flags(event->modifiers()));
}

}  // namespace platform::qt
