#include "platform/qt/message_box_dialog.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace platform::qt {

namespace rt = platform::runtime;

namespace {

QMessageBox::Icon to_qicon(rt::Icon icon) {
  switch (icon) {
    case rt::Icon::Information: return QMessageBox::Information;
    case rt::Icon::StopSign: return QMessageBox::Critical;
    case rt::Icon::Exclamation: return QMessageBox::Warning;
    case rt::Icon::Question: return QMessageBox::Question;
    case rt::Icon::None: return QMessageBox::NoIcon;
  }
  return QMessageBox::Information;
}

// The texts and roles of the buttons as the Chinese system shows them.
struct ButtonLook {
  const char* text;
  QMessageBox::ButtonRole role;
};

ButtonLook look_of(rt::Answer answer) {
  switch (answer) {
    case rt::Answer::OK: return {"确定", QMessageBox::AcceptRole};
    case rt::Answer::Cancel: return {"取消", QMessageBox::RejectRole};
    case rt::Answer::Yes: return {"是(&Y)", QMessageBox::YesRole};
    case rt::Answer::No: return {"否(&N)", QMessageBox::NoRole};
    case rt::Answer::Retry: return {"重试(&R)", QMessageBox::AcceptRole};
    case rt::Answer::Abort: return {"中止(&A)", QMessageBox::RejectRole};
    case rt::Answer::Ignore: return {"忽略(&I)", QMessageBox::AcceptRole};
  }
  return {"确定", QMessageBox::AcceptRole};
}

// A text the box can always wrap: a stretch with no place to break a line
// (a long server name or path) that is wider than a box may be gets a
// zero-width break opportunity between its characters, so it wraps at the
// box's edge instead of running past it. Everything else stays as it is.
QString wrappable(const QString& text, const QFont& font, int widest) {
  const QFontMetrics metrics(font);
  QString out;
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype from = 0;
  for (qsizetype to = lines.toNextBoundary(); to != -1; to = lines.toNextBoundary()) {
    const QString piece = text.mid(from, to - from);
    if (metrics.horizontalAdvance(piece) <= widest) {
      out += piece;
    } else {
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
      qsizetype start = 0;
      for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
        if (start > 0) out += QChar(0x200B);
        out += piece.mid(start, end - start);
        start = end;
      }
    }
    from = to;
  }
  return out;
}

}  // namespace

QString message_box_button_name(int number) { return QStringLiteral("button%1").arg(number); }

int16_t run_message_box(const rt::MessageBoxRequest& request, QWidget* parent) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("message_box"));
  box.setWindowTitle(QString::fromStdString(request.title));
  box.setTextFormat(Qt::PlainText);
  // Qt widens a box's text up to half the screen (500 pixels at most)
  // before it wraps; a stretch wider than that must be breakable.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const int widest = screen != nullptr ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
  box.setText(wrappable(QString::fromStdString(request.text), box.font(), widest));
  box.setIcon(to_qicon(request.icon));
  box.setWindowModality(Qt::ApplicationModal);

  const std::vector<rt::Answer> answers = rt::buttons_of(request.buttons);
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const ButtonLook look = look_of(answers[i]);
    QPushButton* button = box.addButton(QString::fromUtf8(look.text), look.role);
    button->setObjectName(message_box_button_name(static_cast<int>(i + 1)));
    buttons.push_back(button);
  }
  const auto default_index = static_cast<std::size_t>(request.default_button - 1);
  if (default_index < buttons.size()) box.setDefaultButton(buttons[default_index]);
  // Escape answers only where the platform lets it: Cancel, or a lone OK.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == rt::Answer::Cancel || answers.size() == 1) box.setEscapeButton(buttons[i]);
  }

  box.exec();
  QAbstractButton* chosen = box.clickedButton();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == chosen) return static_cast<int16_t>(i + 1);
  }
  return request.default_button;
}

}  // namespace platform::qt
