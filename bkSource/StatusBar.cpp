/*
 * Paints a status bar of two panels, each framed with the style's status item frame. Setting a
 * text or a width repaints only when the value changes.
 */
#include "bkSource/StatusBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName("StatusBar");
  // Not clickable: presses go to the window below it, which offers its context menu.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStatusBar::SetPanelText(int panel, const QString& text) {
  // panel must be 0 or 1.
  if (texts_[panel] == text) return;
  texts_[panel] = text;
  update();
}

void TStatusBar::SetPanelWidth(int panel, int width) {
  if (widths_[panel] == width) return;
  widths_[panel] = width;
  update();
}

// One line of text plus 6 pixels for the frame and margins.
QSize TStatusBar::sizeHint() const { return {100, fontMetrics().height() + 6}; }

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  int left = 0;
  for (int panel = 0; panel < 2; ++panel) {
    // The last panel takes what is left of the bar.
    const int width = panel == 1 ? std::max(0, this->width() - left) : widths_[panel];
    // Two pixels narrower than its slot, which leaves a gap before the next panel.
    const QRect frame(left, 1, width - 2, height() - 2);
    QStyleOption option;
    option.initFrom(this);
    option.rect = frame;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(frame.adjusted(TextMargin, 0, -TextMargin, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts_[panel]);
    left += width;
  }
}
