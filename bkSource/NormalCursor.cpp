/*
 * Pops every override cursor while a TNormalCursor lives and pushes them back in their former
 * order when it goes.
 */
#include "bkSource/NormalCursor.h"

#include <QApplication>

TNormalCursor::TNormalCursor() {
  while (const QCursor* cursor = QApplication::overrideCursor()) {
    lifted_.push_back(*cursor);
    QApplication::restoreOverrideCursor();
  }
}

TNormalCursor::~TNormalCursor() {
  // Starts from the outermost cursor, so the innermost one ends on top again.
  for (auto cursor = lifted_.rbegin(); cursor != lifted_.rend(); ++cursor)
    QApplication::setOverrideCursor(*cursor);
}
