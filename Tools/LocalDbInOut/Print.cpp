/*
 * Lays out a report with one table as a list of drawing steps per page, and sends all of them to
 * the printer or PDF file only in EndReport. The calls run BeginReport, AddTable, AddRow once for
 * each promised row, then EndReport or AbortReport. AddTable deals the column widths and counts
 * the pages in advance for the footer, and a row that does not fit starts a page with the header,
 * footer and titles again. The total row follows the last row, or follows the titles when there
 * are no rows.
 */
#include "Tools/LocalDbInOut/Print.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "LocalDb/UDateTime.h"
#include "LocalDb/UErrors.h"
#include "Shared/IndexedFormat.h"
#include "Tools/Service/StringUtils.h"

namespace {

constexpr const char* kUnit = "Tools/LocalDbInOut/Print";

// Digits, punctuation and two Cyrillic capitals, one reaching below the line and one with marks
// above it, so that the tallest glyphs of every text count.
const QString kMeasureText = QStringLiteral("0123456789,.'ЦЇ");

QString Q(const std::string& text) { return QString::fromStdString(text); }

QFont ArialFont(int points, bool bold, bool italic) {
  QFont font(QStringLiteral("Arial"), points, bold ? QFont::Bold : QFont::Normal, italic);
  return font;
}

}  // namespace

std::unique_ptr<TPrintManager> PrintManager;

void CreatePrintManager() { PrintManager = std::make_unique<TPrintManager>(); }
void FreePrintManager() { PrintManager.reset(); }

// ---- page arithmetic ----

std::vector<int> DealColumnWidths(int available, const std::vector<int>& weights) {
  std::vector<int> widths(weights.size(), 0);
  int last = -1;
  // Deals each column its weight in turns until the space is spent, then takes the overshoot back
  // from the column dealt last. With 110 over weights 30 and 20, the columns receive 30, 20, 60,
  // 40, then 90, which is over by 20, so they end at 70 and 40.
  while (available > 0) {
    for (std::size_t i = 0; i < weights.size() && available > 0; ++i) {
      widths[i] += weights[i];
      available -= weights[i];
      last = static_cast<int>(i);
    }
  }
  if (available < 0) widths[last] += available;
  return widths;
}

int CountReportPages(int firstY, const TPageMetrics& m, int rowCount) {
  const int bottom = m.PageHeight - m.PageLineHeight;
  int pages = 1;
  int y = firstY;
  int rows = rowCount;
  bool continuation = false;
  // Replays AddRow's paging without printing, so the footer's page count is known before the first
  // page is written. Each pass of the outer loop is one page, and each page begins with the bold
  // titles.
  while (rows > 0) {
    y += m.BoldRowHeight;
    // A page begun for a row always takes that row, even when it does not fit, as AddRow does;
    // so the count ends on any paper.
    bool forced = continuation;
    bool lastForced = false;
    while (rows > 0 && (bottom - y >= m.RowHeight || forced)) {
      y += m.RowHeight;
      --rows;
      lastForced = forced;
      forced = false;
    }
    // The total row follows the last row onto its page; only a last row that fitted is moved
    // over to stand with it.
    if (rows > 0 || (bottom - y < m.BoldRowHeight && !lastForced)) {
      ++pages;
      // A continued page starts below its header line and half a line of space, the same advance
      // as in PrintPageHeader.
      y = m.PageLineHeight + m.PageLineHeight / 2;
      continuation = true;
    }
  }
  return pages;
}

bool RowNeedsNewPage(int curY, int rowsLeft, const TPageMetrics& m) {
  const int bottom = m.PageHeight - m.PageLineHeight;
  // The last row needs room for the total row under it, so the two move to a new page together.
  // With a bottom of 1000, rows of 40 and bold rows of 50, a last row at 920 breaks the page
  // (920+40+50 > 1000), but any other row there would not.
  if (rowsLeft == 1) return curY + m.RowHeight + m.BoldRowHeight > bottom;
  return curY + m.RowHeight > bottom;
}

// ---- TPrintManager ----

TPrintManager::TPrintManager()
    : pageFont_(ArialFont(8, false, true)),
      boldFont_(ArialFont(9, true, false)),
      rowFont_(ArialFont(9, false, false)) {
  // The printer is looked up before each report (SelectDefaultPrinter), not here: asking the
  // print system at start-up would delay every start for a command that is rarely used.
  MeasurePage();
}

TPrintManager::~TPrintManager() = default;

bool TPrintManager::HasPrinters() const {
  return !outputFile_.empty() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

void TPrintManager::SetOutputFile(const std::string& pdfPath) { outputFile_ = pdfPath; }

void TPrintManager::SelectDefaultPrinter() {
  if (!outputFile_.empty()) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(Q(outputFile_));
    printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  } else {
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (chosen.isNull()) {
      const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
      if (!installed.isEmpty()) chosen = installed.first();
    }
    // With no printer at all, printer_ is emptied, so BeginReport throws the printer error.
    if (chosen.isNull())
      printer_.reset();
    else
      printer_ = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
  }
  MeasurePage();
}

void TPrintManager::MeasurePage() {
  if (printer_ == nullptr || !printer_->isValid()) return;
  const int width = printer_->width();
  const int height = printer_->height();
  if (width <= 0 || height <= 0) return;
  pageHeight_ = height;
  // Without a valid printer the previous measures stay. For a printable width of 4800, the margin
  // is 150 and the right edge is 4725, which leaves half a margin on the right.
  leftMargin_ = width / 32;
  rightEdge_ = width - leftMargin_ / 2;
  pageLineHeight_ = PrinterMetrics(TPrintStep::PageFontKind).size(Qt::TextSingleLine, kMeasureText).height();
  boldRowHeight_ = PrinterMetrics(TPrintStep::BoldFontKind).size(Qt::TextSingleLine, kMeasureText).height();
  rowHeight_ = PrinterMetrics(TPrintStep::RowFontKind).size(Qt::TextSingleLine, kMeasureText).height();
}

TPageMetrics TPrintManager::Metrics() const {
  return {pageHeight_, pageLineHeight_, boldRowHeight_, rowHeight_};
}

const QFont& TPrintManager::FontOf(TPrintStep::TFontKind font) const {
  switch (font) {
    case TPrintStep::PageFontKind: return pageFont_;
    case TPrintStep::BoldFontKind: return boldFont_;
    default: return rowFont_;
  }
}

QFontMetrics TPrintManager::PrinterMetrics(TPrintStep::TFontKind font) const {
  return QFontMetrics(FontOf(font), printer_.get());
}

void TPrintManager::BeginReport(const std::string& title) {
  if (printer_ == nullptr || !HasPrinters()) throw EGeneral(PrinterErrorText);
  title_ = title;
  pageNo_ = 1;
  pageCount_ = 1;
  curY_ = 0;
  ClearTable();
  // Pages only collect steps, and nothing reaches the printer before EndReport, so AbortReport can
  // simply drop them.
  pages_.assign(1, TPrintedPage());
  printer_->setDocName(Q(title));
  started_ = true;
  tableAdded_ = false;
  PrintPageHeader();
}

void TPrintManager::ClearTable() {
  colTitles_.clear();
  colWidths_.clear();
  colRight_.clear();
  totalRow_.clear();
}

void TPrintManager::AddTable(const std::vector<std::string>& titles, const std::vector<int>& weights,
                             const std::vector<bool>& rightAligned, int rowCount,
                             const std::vector<std::string>& totalRow) {
  if (!started_) throw EGeneral("Report must be started");
  if (tableAdded_) throw EGeneral("Table already added");
  // The titles set the column count, and surplus entries in the other lists are ignored.
  const std::size_t count = titles.size();
  Assert(count > 0 && weights.size() >= count && rightAligned.size() >= count &&
             totalRow.size() >= count,
         "Weights, RightAligned and TotalRow must have an entry for every title", kUnit);
  Assert(std::all_of(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(count),
                     [](int weight) { return weight > 0; }),
         "Column weights must be positive", kUnit);
  colTitles_.assign(titles.begin(), titles.end());
  colRight_.assign(rightAligned.begin(), rightAligned.begin() + static_cast<std::ptrdiff_t>(count));
  totalRow_.assign(totalRow.begin(), totalRow.begin() + static_cast<std::ptrdiff_t>(count));
  // AddRow counts this down and prints the total row when it reaches zero.
  rowsLeft_ = rowCount;
  colWidths_ = DealColumnWidths(rightEdge_ - leftMargin_,
                                std::vector<int>(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(count)));
  pageCount_ = CountReportPages(curY_, Metrics(), rowCount);
  PrintPageNumber();
  // Set before the titles, because PrintColumnTitles refuses to run without it.
  tableAdded_ = true;
  PrintColumnTitles();
  // With no rows, AddRow never runs, so the total row comes straight under the titles.
  if (rowCount == 0) PrintTotalRow();
}

void TPrintManager::AddRow(const std::vector<std::string>& values) {
  CheckTableAdded();
  if (values.size() != colTitles_.size()) throw EGeneral("Invalid values count");
  // The page breaks before a row that would not fit, so the footer line at the bottom always stays
  // free.
  if (RowNeedsNewPage(curY_, rowsLeft_, Metrics())) NewPage();
  PrintRow(values, rowHeight_, TPrintStep::RowFontKind);
  if (--rowsLeft_ == 0) PrintTotalRow();
}

// The header, the footer with the page count already known, and the titles are repeated on each
// new page.
void TPrintManager::NewPage() {
  curY_ = 0;
  ++pageNo_;
  pages_.emplace_back();
  PrintPageHeader();
  PrintPageNumber();
  PrintColumnTitles();
}

void TPrintManager::EndReport() {
  if (!started_) throw EGeneral("Report must be started");
  // A report without a table has no footer yet, because AddTable is what prints page 1's footer.
  if (!tableAdded_) PrintPageNumber();
  FinishReport();
  QPainter painter;
  if (!painter.begin(printer_.get())) throw EGeneral(PrinterErrorText);
  painter.setPen(Qt::black);
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    // The painter begins on the first page itself, so each later page needs newPage, and on
    // failure the painter is ended before the error is thrown.
    if (page > 0 && !printer_->newPage()) {
      painter.end();
      throw EGeneral(PrinterErrorText);
    }
    for (const TPrintStep& step : pages_[page]) {
      if (step.Font == TPrintStep::Shading) {
        painter.fillRect(step.Rect, shadeColor_);
        continue;
      }
      painter.setFont(FontOf(static_cast<TPrintStep::TFontKind>(step.Font)));
      painter.drawText(step.Rect, step.Alignment, step.Text);
    }
  }
  if (!painter.end()) throw EGeneral(PrinterErrorText);
}

void TPrintManager::AbortReport() {
  FinishReport();
  pages_.clear();
}

void TPrintManager::FinishReport() {
  started_ = false;
  tableAdded_ = false;
}

void TPrintManager::CheckTableAdded() const {
  if (!tableAdded_) throw EGeneral("Table not added");
}

void TPrintManager::AddText(const QRect& rect, TPrintStep::TFontKind font, const QString& text,
                            int alignment) {
  // Text too wide for its box is cut with an ellipsis, measured at the printer's resolution.
  const QString fitted = EllipsisEnd(text, PrinterMetrics(font), rect.width());
  pages_.back().push_back(
      {rect, font, alignment | Qt::AlignVCenter | Qt::TextSingleLine, fitted});
}

void TPrintManager::PrintPageHeader() {
  const QString title = Q(title_);
  const int titleWidth = PrinterMetrics(TPrintStep::PageFontKind).horizontalAdvance(title);
  // The title gets at most the left half of the line and the time stamp the right half.
  const int titleRight = std::min(leftMargin_ + titleWidth, rightEdge_ / 2);
  AddText(QRect(leftMargin_, curY_, titleRight - leftMargin_, pageLineHeight_),
          TPrintStep::PageFontKind, title, Qt::AlignLeft);

  // The time without its seconds, e.g. " 05 March 2024, 09:07 ".
  const std::string stamp = FormatDateTime(" dd mmmm yyyy, hh:nn ", Now(), DateFormat);
  AddText(QRect(rightEdge_ / 2, curY_, rightEdge_ - rightEdge_ / 2, pageLineHeight_),
          TPrintStep::PageFontKind, Q(stamp), Qt::AlignRight);
  // Advances one and a half lines, which CountReportPages assumes for every continued page.
  curY_ += pageLineHeight_ + pageLineHeight_ / 2;
}

void TPrintManager::PrintPageNumber() {
  const std::string text =
      FormatIndexed(PageNoFormat, {static_cast<long long>(pageNo_), static_cast<long long>(pageCount_)});
  // The footer takes the last line of the page, the one that RowNeedsNewPage keeps free.
  AddText(QRect(leftMargin_, pageHeight_ - pageLineHeight_, rightEdge_ - leftMargin_, pageLineHeight_),
          TPrintStep::PageFontKind, Q(text), Qt::AlignRight);
}

void TPrintManager::PrintColumnTitles() {
  CheckTableAdded();
  // Bold rows are never shaded, and clearing the flag afterwards leaves the first data row under
  // the titles unshaded, with shading alternating from there.
  shade_ = false;
  PrintRow(colTitles_, boldRowHeight_, TPrintStep::BoldFontKind);
  shade_ = false;
}

void TPrintManager::PrintTotalRow() {
  CheckTableAdded();
  shade_ = false;
  PrintRow(totalRow_, boldRowHeight_, TPrintStep::BoldFontKind);
  shade_ = false;
}

void TPrintManager::PrintRow(const std::vector<std::string>& cells, int height,
                             TPrintStep::TFontKind font) {
  // The shading step goes in before the cells' texts, so EndReport fills it first and draws the
  // text over it.
  if (shade_) {
    pages_.back().push_back({QRect(leftMargin_, curY_, rightEdge_ - leftMargin_, height),
                             TPrintStep::Shading, 0, QString()});
  }
  // Every cell keeps the width of one space free at its right, so neighbours never touch.
  const int space = PrinterMetrics(font).horizontalAdvance(QLatin1Char(' '));
  int left = leftMargin_;
  for (std::size_t i = 0; i < cells.size() && i < colWidths_.size(); ++i) {
    AddText(QRect(left, curY_, colWidths_[i] - space, height), font, Q(cells[i]),
            colRight_[i] ? Qt::AlignRight : Qt::AlignLeft);
    left += colWidths_[i];
  }
  curY_ += height;
  shade_ = !shade_;
}
