#include "bkSource/NormalCursor.h"

#include <QApplication>

TNormalCursor::TNormalCursor() {
  while (const QCursor* cursor = QApplication::overrideCursor()) {
    FLifted.push_back(*cursor);
    QApplication::restoreOverrideCursor();
  }
}

TNormalCursor::~TNormalCursor() {
  for (auto cursor = FLifted.rbegin(); cursor != FLifted.rend(); ++cursor)
    QApplication::setOverrideCursor(*cursor);
}
