/*
 * Paints the label's plain text through a QTextDocument in which every block has a fixed line
 * height of LinePitch. That document is then placed in the contents rectangle according to the
 * label's vertical alignment.
 */
#include "installer/SpacedLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace Setup {

int TSpacedLabel::LinePitch() const { return fontMetrics().height() + 2; }

void TSpacedLabel::paintEvent(QPaintEvent*) {
  const QRect area = contentsRect();
  QTextDocument document;
  document.setDocumentMargin(0);
  document.setDefaultFont(font());
  QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
  option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  document.setDefaultTextOption(option);
  document.setPlainText(text());
  QTextBlockFormat pitch;
  pitch.setLineHeight(LinePitch(), QTextBlockFormat::FixedHeight);
  QTextCursor everything(&document);
  everything.select(QTextCursor::Document);
  everything.mergeBlockFormat(pitch);
  document.setTextWidth(area.width());

  int top = area.top();
  // The height is known only after setTextWidth. For example, two lines of 13 px in a 40 px area
  // leave 14 px, so centring starts 7 px lower.
  const int spare = area.height() - static_cast<int>(document.size().height());
  if (alignment() & Qt::AlignVCenter) top += spare / 2;
  else if (alignment() & Qt::AlignBottom) top += spare;

  QPainter painter(this);
  painter.setClipRect(area);
  painter.translate(area.left(), top);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette = palette();
  // The document paints with QPalette::Text, so the label's foreground colour is copied into that
  // role.
  context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
  document.documentLayout()->draw(&painter, context);
}

}  // namespace Setup
