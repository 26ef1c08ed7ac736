/*
 * Builds the window's extra menu commands as actions owned by the window, and sets each one's
 * caption and the hint shown both as status tip and tool tip.
 */
#include "bkSource/MenuCommand.h"

#include <QAction>
#include <QLatin1String>
#include <QMenu>
#include <QWidget>

QAction* AddMenuCommand(QWidget& window, QMenu& menu, const char* objectName,
                        std::function<void()> run) {
  auto* action = new QAction(&window);
  action->setObjectName(objectName);
  action->setProperty("Category", QLatin1String("ExImRep"));
  QObject::connect(action, &QAction::triggered, &window, std::move(run));
  // Added to the window as well as the menu, so its shortcut works while the menu is closed.
  window.addAction(action);
  menu.addAction(action);
  return action;
}

void SetCommandTexts(QAction& action, const std::string& caption, const std::string& hint) {
  action.setText(QString::fromStdString(caption));
  action.setStatusTip(QString::fromStdString(hint));
  action.setToolTip(QString::fromStdString(hint));
}
