/*
 * Fits a text into a pixel width by shortening it with an ellipsis. EllipsisEnd cuts the end of
 * any text. EllipsisPath drops leading folders of a path first and cuts its file name only as a
 * last resort. Both return the text unchanged when it already fits.
 */
#include "Tools/Service/StringUtils.h"

#include <QStringList>

namespace {

const QString kEllipsis = QStringLiteral("...");

bool Fits(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.horizontalAdvance(text) <= width;
}

}  // namespace

QString EllipsisEnd(const QString& text, const QFontMetrics& metrics, int width) {
  if (Fits(text, metrics, width)) return text;
  // The widths of prefixes grow with their length, so the longest fitting one is found by
  // halving; surrogate pairs are never split.
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    // The middle rounds up so that low always advances and the loop ends. Lengths up to low are
    // taken to fit, and lengths above high are ruled out.
    const qsizetype middle = (low + high + 1) / 2;
    if (Fits(text.left(middle) + kEllipsis, metrics, width))
      low = middle;
    else
      high = middle - 1;
  }
  // Stepping back over a high surrogate keeps its pair whole.
  if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
  if (low > 0) return text.left(low) + kEllipsis;
  // When not even one character fits beside the ellipsis, as many dots as fit are returned,
  // possibly none.
  QString dots = kEllipsis;
  while (!dots.isEmpty() && !Fits(dots, metrics, width)) dots.chop(1);
  return dots;
}

QString EllipsisPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (Fits(path, metrics, width)) return path;
  // With no slash, nameStart is 0 and the whole path is the name.
  const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
  const QString name = path.mid(nameStart);
  const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  QStringList folders = path.left(nameStart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Example: "/a/b/c/name" tries "/.../b/c/name", then "/.../c/name", then "/.../name".
  while (!folders.isEmpty()) {
    folders.removeFirst();
    QString candidate = root + kEllipsis + QLatin1Char('/');
    for (const QString& folder : folders) candidate += folder + QLatin1Char('/');
    candidate += name;
    if (Fits(candidate, metrics, width)) return candidate;
  }
  // The fallback drops the root slash and cuts the end of ".../name".
  return EllipsisEnd(kEllipsis + QLatin1Char('/') + name, metrics, width);
}
