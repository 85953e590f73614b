// A single-line edit: its text (masked in password style), display-only,
// colours, border, alignment and the selected range, both ways. The
// person's typing becomes the runtime's text at once; modified is raised
// when the field is left or Enter is pressed after a change, as the
// platform does. Keys go to the field's own key event, never on to the
// window.
#pragma once

#include <QFrame>
#include <QLineEdit>

#include "platform/qt/control_peer.h"
#include "platform/runtime/edit.h"

namespace platform::qt {

class EditPeer;

// The field inside the border.
class EditField : public QLineEdit {
 public:
  EditField(EditPeer& peer, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  EditPeer& peer_;
};

class EditPeer : public QFrame, public ControlPeer {
 public:
  EditPeer(runtime::SingleLineEdit& edit, QWidget* parent);

  QWidget& focus_widget() const override { return *field_; }
  EditField& field() const { return *field_; }

 protected:
  void apply(runtime::Property property) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class EditField;
  runtime::SingleLineEdit* edit() const { return static_cast<runtime::SingleLineEdit*>(control()); }
  void person_edited(const QString& text);
  void person_moved_caret();
  void raise_modified_if_changed();
  void show_selection();
  void double_clicked(QMouseEvent& event);

  EditField* field_;
  bool showing_ = false;   // we are putting the runtime's state on the field
  bool changed_ = false;   // the person changed the text since modified last ran
};

}  // namespace platform::qt
