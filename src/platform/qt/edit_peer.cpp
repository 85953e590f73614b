#include "platform/qt/edit_peer.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/borders.h"
#include "platform/qt/colours.h"
#include "platform/qt/key_forwarding.h"
#include "platform/qt/units.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

namespace {

// The runtime counts characters; Qt counts UTF-16 code units.
int characters_before(const QString& text, int units) {
  return static_cast<int>(QStringView(text).left(units).toUcs4().size());
}

int units_before(const QString& text, int characters) {
  int units = 0;
  for (int n = 0; n < characters && units < text.size(); ++n) {
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return units;
}

Qt::Alignment to_qalignment(rt::Alignment alignment) {
  switch (alignment) {
    case rt::Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case rt::Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

EditField::EditField(EditPeer& peer, QWidget* parent) : QLineEdit(parent), peer_(peer) { setFrame(false); }

void EditField::keyPressEvent(QKeyEvent* event) {
  if (rt::Control* c = peer_.control()) forward_key(*c, *event);
  if (peer_.control() == nullptr) return;
  // A function key means nothing to an edit: after the edit's own key event
  // it goes on to the window's (the dial-up dialog's F2, F3 and F4 work
  // with the caret in the telephone number).
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F24) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) peer_.raise_modified_if_changed();
  // An edit keeps its other keys: the window's key event is not for them.
  event->accept();
}

void EditField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  peer_.raise_modified_if_changed();
}

void EditField::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  peer_.double_clicked(*event);
}

EditPeer::EditPeer(rt::SingleLineEdit& edit, QWidget* parent)
    : QFrame(parent), ControlPeer(edit, *this), field_(new EditField(*this, this)) {
  setFocusProxy(field_);
  QObject::connect(field_, &QLineEdit::textEdited, [this](const QString& text) { person_edited(text); });
  QObject::connect(field_, &QLineEdit::cursorPositionChanged, [this] { person_moved_caret(); });
  QObject::connect(field_, &QLineEdit::selectionChanged, [this] { person_moved_caret(); });
}

void EditPeer::apply(rt::Property property) {
  rt::SingleLineEdit& e = *edit();
  showing_ = true;
  switch (property) {
    case rt::Property::Text: {
      // The same text again (the person's own typing coming back) leaves
      // the caret where the person has it.
      const QString text = QString::fromStdString(e.text());
      if (field_->text() == text) break;
      field_->setText(text);
      show_selection();
      break;
    }
    case rt::Property::Selection:
      show_selection();
      break;
    case rt::Property::Password:
      field_->setEchoMode(e.password() ? QLineEdit::Password : QLineEdit::Normal);
      break;
    case rt::Property::DisplayOnly:
      field_->setReadOnly(e.display_only());
      break;
    case rt::Property::Alignment:
      field_->setAlignment(to_qalignment(e.alignment()));
      break;
    case rt::Property::Font:
      field_->setFont(font());
      break;
    case rt::Property::Border:
      apply_border(*this, e.border());
      field_->setGeometry(contentsRect());
      break;
    case rt::Property::TextColour:
    case rt::Property::BackColour: {
      QPalette p = field_->palette();
      const QColor text = to_qcolor(e.text_colour());
      const QColor back = is_transparent(e.back_colour()) ? palette().color(QPalette::Window) : to_qcolor(e.back_colour());
      p.setColor(QPalette::Active, QPalette::Text, text);
      p.setColor(QPalette::Inactive, QPalette::Text, text);
      for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, back);
        p.setColor(group, QPalette::Window, back);
      }
      field_->setPalette(p);
      QPalette frame = palette();
      frame.setColor(QPalette::Window, back);
      setPalette(frame);
      setAutoFillBackground(true);
      break;
    }
    default:
      break;
  }
  showing_ = false;
}

void EditPeer::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  field_->setGeometry(contentsRect());
}

void EditPeer::show_selection() {
  const rt::SingleLineEdit& e = *edit();
  const QString text = field_->text();
  const int start = units_before(text, e.selected_start() - 1);
  const int end = units_before(text, e.selected_start() - 1 + e.selected_length());
  if (end > start) {
    field_->setSelection(start, end - start);
  } else if (field_->hasSelectedText() || field_->cursorPosition() != start) {
    field_->setCursorPosition(start);
  }
}

void EditPeer::person_edited(const QString& text) {
  if (showing_ || control() == nullptr) return;
  changed_ = true;
  // The runtime's text is the truth: keep it what the person sees.
  showing_ = true;
  edit()->set_text(text.toStdString());
  showing_ = false;
  person_moved_caret();
}

void EditPeer::person_moved_caret() {
  if (showing_ || control() == nullptr) return;
  const QString text = field_->text();
  int start = field_->cursorPosition();
  int length = 0;
  if (field_->hasSelectedText()) {
    start = field_->selectionStart();
    length = static_cast<int>(field_->selectedText().size());
  }
  const int first = characters_before(text, start);
  const int count = characters_before(text, start + length) - first;
  if (first + 1 == edit()->selected_start() && count == edit()->selected_length()) return;
  showing_ = true;
  edit()->select_text(first + 1, count);
  showing_ = false;
}

void EditPeer::raise_modified_if_changed() {
  if (!changed_) return;
  changed_ = false;
  raise_event("modified");
}

void EditPeer::double_clicked(QMouseEvent& event) {
  const QPoint at = field_->mapTo(this, event.position().toPoint());
  rt::EventArgs args;
  args.xpos = to_units_x(at.x());
  args.ypos = to_units_y(at.y());
  raise_event("doubleclicked", args);
}

}  // namespace platform::qt
