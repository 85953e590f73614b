#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QMenu>

#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

namespace {

void add_items(QMenu& qmenu, const rt::MenuItem& menu) {
  for (const rt::MenuItem* item : menu.items()) {
    if (!item->visible()) continue;
    if (item->is_separator()) {
      qmenu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(item->text());
    if (!item->items().empty()) {
      QMenu* sub = qmenu.addMenu(text);
      sub->setEnabled(item->enabled());
      add_items(*sub, *item);
      continue;
    }
    QAction* action = qmenu.addAction(text);
    action->setEnabled(item->enabled());
    // The item is found again by its id: a script may drop it meanwhile.
    action->setData(QVariant::fromValue<qulonglong>(item->id()));
  }
}

}  // namespace

rt::MenuItem* run_popup_menu(rt::MenuItem& menu, QPoint global_position) {
  QMenu qmenu;
  qmenu.setObjectName(QStringLiteral("popup_menu"));
  add_items(qmenu, menu);
  if (qmenu.isEmpty()) return nullptr;
  QAction* chosen = qmenu.exec(global_position);
  if (chosen == nullptr || !chosen->data().isValid()) return nullptr;
  return dynamic_cast<rt::MenuItem*>(rt::runtime().object(chosen->data().toULongLong()));
}

}  // namespace platform::qt
