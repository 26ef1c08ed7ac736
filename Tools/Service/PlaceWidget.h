#pragma once
// Building a fixed-layout window control by control, at the positions its design gives, and
// placing the window itself.

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// A new control of kind T on parent, named (tests and the decoration find controls by name)
// and placed at x, y with the size.
template <class T>
T* PlaceWidget(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* widget = new T(parent);
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

// Moves a top-level window into the middle of its screen's free area (the part that panels and
// docks leave), for windows that open without a remembered place. A window larger than that
// area keeps its top left corner on the screen, so its caption can still be reached.
inline void CentreOnScreen(QWidget& window) {
  const QScreen* screen =
      window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  window.move(area.x() + std::max(0, (area.width() - window.width()) / 2),
              area.y() + std::max(0, (area.height() - window.height()) / 2));
}
