#pragma once
// The main window's two-panel status bar: panel 0 for status texts and hints, panel 1 for the
// clock. The owner sets each panel's text and the first panel's width; the last panel takes what
// is left of the bar. It takes no mouse input (presses reach the window below it, which offers
// its context menu) and has no size grip.

#include <QString>
#include <QWidget>

class TStatusBar : public QWidget {
public:
  // Space a panel's text keeps from its frame on each side.
  static constexpr int TextMargin = 3;

  explicit TStatusBar(QWidget* parent);

  QString PanelText(int panel) const { return texts_[panel]; }
  void SetPanelText(int panel, const QString& text);
  int PanelWidth(int panel) const { return widths_[panel]; }
  void SetPanelWidth(int panel, int width);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString texts_[2];
  int widths_[2] = {50, 50};
};
