#include "platform/qt/drop_down_list_peer.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/qt/colours.h"
#include "platform/qt/key_forwarding.h"
#include "platform/qt/units.h"

namespace platform::qt {

namespace rt = platform::runtime;

DropDownListPeer::DropDownListPeer(rt::DropDownList& list, QWidget* parent)
    : QComboBox(parent), ControlPeer(list, *this) {
  setEditable(false);
  setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(this, &QComboBox::activated, [this](int index) {
    if (showing_ || control() == nullptr) return;
    this->list()->choose(index + 1);
  });
}

void DropDownListPeer::apply(rt::Property property) {
  switch (property) {
    case rt::Property::Items:
      show_items();
      break;
    case rt::Property::Selection:
    case rt::Property::Text:
      show_selection();
      break;
    case rt::Property::Font:
      apply_geometry();
      break;
    case rt::Property::TextColour:
    case rt::Property::BackColour: {
      QPalette p = palette();
      const QColor text = to_qcolor(list()->text_colour());
      for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        p.setColor(QPalette::Active, role, text);
        p.setColor(QPalette::Inactive, role, text);
      }
      if (!is_transparent(list()->back_colour())) p.setColor(QPalette::Base, to_qcolor(list()->back_colour()));
      setPalette(p);
      break;
    }
    default:
      break;
  }
}

void DropDownListPeer::apply_geometry() {
  const rt::Control& c = *control();
  const QRect full = to_pixels(c.x(), c.y(), c.width(), c.height());
  const int closed = std::min(sizeHint().height(), std::max(full.height(), 1));
  setGeometry(full.x(), full.y(), full.width(), closed);
  const int item = std::max(QFontMetrics(font()).height() + 2, 1);
  setMaxVisibleItems(std::max(1, (full.height() - closed) / item));
}

void DropDownListPeer::show_items() {
  showing_ = true;
  if (!follow_last_change()) {
    clear();
    for (const std::string& item : list()->items()) addItem(QString::fromStdString(item));
  }
  items_shown_ = true;
  shown_revision_ = list()->items_revision();
  showing_ = false;
  show_selection();
}

bool DropDownListPeer::follow_last_change() {
  const rt::DropDownList& l = *list();
  if (!items_shown_ || l.items_revision() != shown_revision_ + 1) return false;
  using Kind = rt::DropDownList::ItemsChange::Kind;
  const rt::DropDownList::ItemsChange& change = l.last_items_change();
  const int at = change.index - 1;
  switch (change.kind) {
    case Kind::Inserted:
      if (count() + 1 != l.total_items() || at < 0 || at > count()) return false;
      insertItem(at, QString::fromStdString(l.item_text(change.index)));
      return true;
    case Kind::Deleted:
      if (count() - 1 != l.total_items() || at < 0 || at >= count()) return false;
      removeItem(at);
      return true;
    case Kind::Reset:
      clear();
      return l.total_items() == 0;
  }
  return false;
}

void DropDownListPeer::show_selection() {
  showing_ = true;
  const int index = list()->selected_index() - 1;
  if (currentIndex() != index) setCurrentIndex(index);
  showing_ = false;
}

void DropDownListPeer::keyPressEvent(QKeyEvent* event) {
  if (rt::Control* c = control()) forward_key(*c, *event);
  if (control() == nullptr) return;
  QComboBox::keyPressEvent(event);
  event->accept();
}

}  // namespace platform::qt
