/*
 * Derives two colour pairs from the application palette and paints a vertical top-to-bottom
 * gradient into a label. It stores a key of what it painted in a label property, so a repeat call
 * with the same colours and size does nothing. MixColors and Luma serve both the pairs and
 * HighlightTint.
 */
#include "Shared/Gradient.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QVariant>

namespace {

// The lighter colour on top, so that the strip darkens toward the bottom as a caption does.
TColorPair Ordered(const QColor& a, const QColor& b) {
  // The pair is swapped only when b is strictly brighter; equal luma keeps the given order.
  if (Luma(b) > Luma(a)) return {b, a};
  return {a, b};
}

// What the label shows, so that an unchanged gradient is not drawn again.
QString PaintKey(const TColorPair& pair, const QSize& size) {
  // Gives both colours as #AARRGGBB plus the size, e.g. "#ff3399cc #ff225588 120x24"; any change
  // in colour or size gives a new key.
  return QStringLiteral("%1 %2 %3x%4")
      .arg(pair.Top.name(QColor::HexArgb), pair.Bottom.name(QColor::HexArgb))
      .arg(size.width())
      .arg(size.height());
}

constexpr const char* kPaintKeyProperty = "gradientPaintKey";

}  // namespace

QColor MixColors(const QColor& from, const QColor& to, double fraction) {
  auto channel = [fraction](int a, int b) {
    // Rounds half away from the start toward the target, e.g. from 0 to 255 at 0.45: 114.75 + 0.5
    // is 115.25, truncated to 115.
    return static_cast<int>(a + (b - a) * fraction + (b >= a ? 0.5 : -0.5));
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

double Luma(const QColor& color) {
  return 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
}

QColor HighlightTint() {
  const QPalette palette = QGuiApplication::palette();
  return MixColors(palette.color(QPalette::Active, QPalette::Highlight),
                   palette.color(QPalette::Active, QPalette::Base), 0.83);
}

// The qualified call runs this class's version; an override in a derived class is not reached
// during construction.
TGradienter::TGradienter() { TGradienter::UpdateColors(); }

void TGradienter::UpdateColors() {
  const QPalette palette = QGuiApplication::palette();
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  active_ = Ordered(MixColors(highlight, palette.color(QPalette::Active, QPalette::Base), 0.45),
                    highlight);
  const QColor window = palette.color(QPalette::Inactive, QPalette::Window);
  inactive_ =
      Ordered(window, MixColors(window, palette.color(QPalette::Inactive, QPalette::WindowText),
                                0.25));
}

void TGradienter::PaintImage(QLabel& image, bool active) const {
  const TColorPair& pair = Colors(active);
  const QSize size = image.size();
  const QString key = PaintKey(pair, size);
  // An empty label is skipped without storing a key, so it is painted once it has a size.
  if (image.property(kPaintKeyProperty).toString() == key || size.isEmpty()) return;

  QPixmap picture(size);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, pair.Top);
  gradient.setColorAt(1, pair.Bottom);
  painter.fillRect(picture.rect(), gradient);
  painter.end();
  image.setPixmap(picture);
  image.setProperty(kPaintKeyProperty, key);
}
