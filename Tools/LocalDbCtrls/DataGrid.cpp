/*
 * Shows a table's records through a model that holds only a row count and a delegate that sends
 * every cell to PaintCell, which asks the table for the text through CellText. The current row and
 * the table's record are kept in step both ways: RefreshData resizes the model and moves the
 * current index to RecNo, while currentChanged moves the table to the chosen row, except while
 * countingRows_ is set during row insertion or removal. Public column numbers (Col, FieldNoOfCol,
 * OnColumnClick) count the indicator column when fixedCols_ is 1; model columns and header
 * sections do not, so fixedCols_ is added or taken off at each crossing.
 */
#include "Tools/LocalDbCtrls/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <algorithm>

#include "LocalDb/UErrors.h"
#include "LocalDb/UTable.h"
#include "Shared/Gradient.h"

namespace {
constexpr const char* kUnit = "Tools/LocalDbCtrls/DataGrid";
}

// The view's model: it knows only how many rows and columns there are; every text comes from
// the table at the moment it is asked for.
class TGridModel : public QAbstractTableModel {
public:
  // The grid is the QObject parent, so Qt deletes the model with the grid.
  explicit TGridModel(TDataGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

  // rows_ changes only through SetRows; a valid parent asks for child rows, and this model is
  // flat.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    // One model column per TDataColumn; the indicator is the vertical header, not a model column.
    return parent.isValid() ? 0 : static_cast<int>(grid_->fieldNos_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // No text is cached: each call goes through CellText to the table, with index.column() as the
    // data column 0..N-1.
    return QString::fromStdString(grid_->CellText(index.column(), index.row()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only the horizontal header gets captions; any other orientation or an out-of-range section
    // gets an empty variant.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) return {};
    const auto s = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole) return grid_->captions_[s];
    if (role == Qt::TextAlignmentRole) {
      // centerHeaders_ centres captions only; PaintCell still aligns cell text by alignments_.
      const Qt::AlignmentFlag horizontal = grid_->centerHeaders_ ? Qt::AlignHCenter
                                                                 : grid_->alignments_[s];
      return QVariant::fromValue(Qt::Alignment(horizontal | Qt::AlignVCenter));
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // No ItemIsEditable: together with NoEditTriggers the cells are never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  // The begin/end calls bracket the change of rows_ so the view's layout and selection follow it.
  // Example: rows_ 5 and rows 3 removes rows 3..4; an equal count emits nothing.
  void SetRows(int rows) {
    if (rows > rows_) {
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else if (rows < rows_) {
      beginRemoveRows({}, rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
  }
  // Only that caption's section is told to repaint.
  void CaptionChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

private:
  TDataGrid* grid_;
  int rows_ = 0;
};

namespace {

// Paints every cell through the grid, which asks the table for the cell's text.
class TCellPainter : public QAbstractItemDelegate {
public:
  explicit TCellPainter(TDataGrid* grid) : QAbstractItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // option.rect is the cell's rectangle; background, text and focus frame are all drawn by
    // PaintCell.
    grid_->PaintCell(*painter, option.rect, index);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Every row gets RowHeight; column widths come from the header sections sized in the
    // constructor.
    return {64, TDataGrid::RowHeight};
  }

private:
  TDataGrid* grid_;
};

// Resets a flag when a scope ends, also by an exception.
class TFlagScope {
public:
  // The destructor sets the flag to false, not back to the value it had before.
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  // Not copyable, so only one object clears the flag.
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& flag_;
};

}  // namespace

TDataGrid::TDataGrid(QWidget* parent, bool centerHeaders, const std::vector<TDataColumn>& columns,
                     TTable* table)
    : QTableView(parent), table_(table), centerHeaders_(centerHeaders) {
  // Stops before any column-dependent setup when no columns are given.
  Assert(!columns.empty(), "AColumns array param must be not empty", kUnit);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid instead of moving between cells, as keyPressEvent also lets Tab through.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // No horizontal bar: the minimum width set below keeps every column at least MinColumnWidth.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always shown, so that the columns do not spread anew whenever the bar would come or go.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scrolling by whole rows keeps the top row fully visible.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  for (const TDataColumn& column : columns) {
    fieldNos_.push_back(column.FieldNo);
    columnIndexes_.push_back(column.Index);
    alignments_.push_back(column.Alignment);
    searchable_.push_back(column.Searchable);
    captions_.push_back(QString::fromStdString(column.Caption));
    // One searchable column is enough to show the indicator column, which carries the search
    // triangle.
    if (column.Searchable) fixedCols_ = 1;
  }

  header_ = new TGridHeader(this);
  // +1 because RowHeight excludes the grid line.
  header_->setFixedHeight(RowHeight + 1);
  setHorizontalHeader(header_);
  indicator_ = new TIndicatorColumn(this);
  indicator_->setMinimumSectionSize(1);
  indicator_->setDefaultSectionSize(RowHeight + 1);
  // Evaluated at paint time, so RepaintIndicator is what makes the triangle appear or vanish.
  indicator_->ShowsTriangle = [this](int row) { return searchMode_ && row == Row(); };
  setVerticalHeader(indicator_);
  // Hidden when no column is searchable; Col numbering then starts at data column 0.
  indicator_->setVisible(fixedCols_ == 1);

  model_ = new TGridModel(this);
  setModel(model_);
  setItemDelegate(new TCellPainter(this));
  // TDataColumn::Width excludes the grid line, and ColWidth subtracts it again: Width 64 gives a
  // section of 65 and ColWidth 64.
  for (std::size_t i = 0; i < columns.size(); ++i)
    header_->resizeSection(static_cast<int>(i), columns[i].Width + 1);

  const int n = static_cast<int>(columns.size());
  // Room for every column at its minimum, the indicator when shown (its width plus a line), the
  // always-on scroll bar and both frame edges.
  setMinimumWidth(MinColumnWidth() * n + (TIndicatorColumn::IndicatorWidth + 1) * fixedCols_ +
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth());
  // Taken once; UpdateColors recomputes only the stripe colour.
  oddColor_ = palette().color(QPalette::Active, QPalette::Base);
  UpdateColors();
  // Run after setModel so the rows and current index match the table before the grid is shown.
  RefreshData();

  header_->AttachSections();
  header_->OnSectionsMoved = [this](int first, int last) {
    // The header reports model sections; InvalidateColumns takes Col numbering, so fixedCols_ is
    // added here and subtracted there.
    InvalidateColumns(first + fixedCols_, last + fixedCols_);
  };
  // A caption click first gives the grid the focus, then sorts.
  connect(header_, &QHeaderView::sectionClicked, this, [this](int section) { SectionClick(section); });
}

TDataGrid::~TDataGrid() = default;

int TDataGrid::Col() const {
  // Example: indicator shown and current model column 2 gives Col 3; without a current index Col
  // is fixedCols_.
  return (currentIndex().isValid() ? currentIndex().column() : 0) + fixedCols_;
}

int TDataGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : 0; }

// Example: section width 65 with an indicator, ColWidth(1) asks model column 0 and returns 64.
int TDataGrid::ColWidth(int col) const { return columnWidth(col - fixedCols_) - 1; }

int TDataGrid::FieldNoOfCol(int col) const {
  const int column = col - fixedCols_;
  // The indicator column (col 0 when shown) and numbers past the last column give -1.
  if (column < 0 || column >= static_cast<int>(fieldNos_.size())) return -1;
  return fieldNos_[static_cast<std::size_t>(column)];
}

int TDataGrid::ColOfFieldNo(int fieldNo) const {
  // If two columns show the same field, the leftmost one is returned.
  const auto found = std::find(fieldNos_.begin(), fieldNos_.end(), fieldNo);
  if (found == fieldNos_.end()) return -1;
  return static_cast<int>(found - fieldNos_.begin()) + fixedCols_;
}

bool TDataGrid::HasRecords() const { return table_->RecordCount() > 0; }

// --- rows and records ----------------------------------------------------------------------

void TDataGrid::RefreshData() {
  // The row count comes first so the row for RecNo exists when UpdateRow moves to it; the repaint
  // follows because changed texts raise no model signal.
  UpdateRowCount();
  UpdateRow();
  InvalidateData();
}

void TDataGrid::UpdateRowCount() {
  TFlagScope counting(countingRows_);
  // An empty table still gets one row, whose cells CellText leaves blank; countingRows_ keeps
  // index moves made by the view during the change from moving the table.
  model_->SetRows(HasRecords() ? table_->RecordCount() : 1);
}

void TDataGrid::UpdateRow() {
  // Without records the single empty row 0 is current.
  const int target = HasRecords() ? table_->RecNo() : 0;
  // Moves only when needed and keeps the current column; the resulting currentChanged calls
  // SelectRecord, which does nothing because the row already equals RecNo.
  if (!currentIndex().isValid() || target != Row())
    SetCurrent(target, currentIndex().isValid() ? currentIndex().column() : 0);
}

void TDataGrid::SetCurrent(int row, int column) {
  const QModelIndex index = model_->index(row, column);
  // ClearAndSelect keeps the single selection on the current cell; scrollTo brings it into view.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

std::string TDataGrid::CellText(int column, int row) const {
  // A long job (an undo of an import) repaints the window while it takes rows away; the grid
  // counts its rows again when the job is done.
  if (row >= table_->RecordCount()) return {};
  // column is unchecked: callers pass a data column 0..N-1.
  return table_->GetCellText(row, fieldNos_[static_cast<std::size_t>(column)]);
}

void TDataGrid::SelectRecord(int row) {
  // Moving to the record that is already current would only disturb a table being edited.
  if (HasRecords() && row != table_->RecNo()) table_->GoTo(row);
}

void TDataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Ignores moves the view makes while rows are counted, and a missing current index.
  if (countingRows_ || !current.isValid()) return;
  // A move by mouse or arrow ends the search, but a move caused by SearchKey's own UpdateRow
  // (searchKeyActive_ set) keeps it going.
  if (searchMode_ && !searchKeyActive_) EndSearch();
  SelectRecord(current.row());
}

// --- sorting -------------------------------------------------------------------------------

void TDataGrid::SectionClick(int section) {
  // A click on the header does not focus the grid by itself, so it is done here when the grid can
  // take focus.
  if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible()) setFocus(Qt::MouseFocusReason);
  SortByColumn(section);
}

void TDataGrid::SortByColumn(int section) {
  if (searchMode_) EndSearch();
  // section is a model column and is not range-checked; OnColumnClick gets it in Col numbering and
  // may replace the index through its reference.
  TIndex* index = columnIndexes_[static_cast<std::size_t>(section)];
  if (OnColumnClick) OnColumnClick(section + fixedCols_, index);
  // A null index or the one already active changes no order, so nothing moves or repaints;
  // otherwise the current record may sit in another row, hence UpdateRow and a full repaint.
  if (index == nullptr || index == table_->GetIndex()) return;
  table_->SetIndex(index);
  UpdateRow();
  InvalidateData();
}

std::string TDataGrid::GetColumnCaption(int section) const {
  return captions_[static_cast<std::size_t>(section)].toStdString();
}

void TDataGrid::SetColumnCaption(int section, const std::string& text) {
  const QString caption = QString::fromStdString(text);
  QString& current = captions_[static_cast<std::size_t>(section)];
  // An unchanged caption sends no header signal.
  if (current == caption) return;
  current = caption;
  model_->CaptionChanged(section);
}

// --- incremental search --------------------------------------------------------------------

void TDataGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // These keys and any Ctrl, Alt or Meta combination go to the view so dialogs and shortcuts still
  // get them; backspace counts as typed text so it can shorten the search.
  const bool leavesGrid = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                          key == Qt::Key_Tab || key == Qt::Key_Backtab;
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QString text = event->text();
  if (!leavesGrid && !shortcut && text.size() == 1 &&
      (text[0].isPrint() || text[0] == QLatin1Char('\b'))) {
    QChar typed = text[0];
    // The owner may set typed to null, which KeyPress then ignores.
    if (OnKeyPress) OnKeyPress(typed);
    KeyPress(typed);
    // Accepted even when ignored, so a printable key never reaches the view's own handling.
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TDataGrid::KeyPress(QChar key) {
  const auto column = static_cast<std::size_t>(Col() - fixedCols_);
  // A key in a column that is not searchable, or over an empty table, is dropped; the first
  // accepted key starts the search.
  if (key.isNull() || !searchable_[column] || !HasRecords()) return;
  if (!searchMode_) BeginSearch();
  SearchKey(key);
}

void TDataGrid::StartSearch() {
  if (searchable_[static_cast<std::size_t>(Col() - fixedCols_)] && HasRecords()) BeginSearch();
}

void TDataGrid::StopSearch() { EndSearch(); }

void TDataGrid::BeginSearch() {
  searchMode_ = true;
  typedText_.clear();
  searchText_.clear();
  RepaintCurrentCell();
  RepaintIndicator(Row());
  std::string text;
  // The owner gets an empty string and whatever it writes back is not used.
  if (OnBeginSearch) OnBeginSearch(text);
}

void TDataGrid::SearchKey(QChar key) {
  // Keeps currentChanged from ending the search when UpdateRow moves the row below.
  TFlagScope processing(searchKeyActive_);
  TIndex* const oldIndex = table_->GetIndex();
  const int oldRow = Row();
  // Backspace on empty typed text leaves it empty; past MaxTypedLength characters further keys are
  // dropped, but OnSearchChange still runs.
  if (key == QLatin1Char('\b')) {
    typedText_.chop(1);
  } else if (typedText_.size() < MaxTypedLength) {
    typedText_ += key;
  }
  std::string text = typedText_.toStdString();
  if (OnSearchChange) OnSearchChange(text);
  // The owner's rewritten text, not typedText_, decides the matched part PaintCell draws.
  searchText_ = QString::fromStdString(text);
  // The owner may have moved the table in OnSearchChange; the current row follows RecNo.
  UpdateRow();
  // With the same index only the triangle at the old and new row and the current cell change; a
  // switched index reorders every row, so all is repainted.
  if (table_->GetIndex() == oldIndex) {
    RepaintIndicator(oldRow);
    RepaintIndicator(Row());
    RepaintCurrentCell();
  } else {
    InvalidateData();
  }
  // The owner may have moved the table within the same row's reach; the row decides.
  if (Row() == oldRow) SelectRecord(Row());
}

void TDataGrid::EndSearch() {
  searchMode_ = false;
  typedText_.clear();
  searchText_.clear();
  // Repainted after the flags are cleared, so the triangle goes and the current cell is
  // highlighted again.
  RepaintIndicator(Row());
  RepaintCurrentCell();
  std::string text;
  if (OnEndSearch) OnEndSearch(text);
}

// --- focus, wheel, size --------------------------------------------------------------------

void TDataGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  if (OnEnter) OnEnter();
}

void TDataGrid::focusOutEvent(QFocusEvent* event) {
  // Focus lost to a popup or by window activation keeps the search; any other reason ends it
  // before the base handler runs.
  const bool leaves = event->reason() != Qt::PopupFocusReason &&
                      event->reason() != Qt::ActiveWindowFocusReason;
  if (leaves && searchMode_) EndSearch();
  QTableView::focusOutEvent(event);
}

void TDataGrid::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Vertical or mixed wheel motion scrolls normally; only a pure horizontal tilt moves between
  // columns.
  if (delta.x() == 0 || delta.y() != 0) {
    QTableView::wheelEvent(event);
    return;
  }
  // Tilting the wheel right (a negative x here) steps to the next column, left to the previous.
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  const int target = delta.x() < 0 ? column + 1 : column - 1;
  // At the first or last column nothing moves, yet the event is accepted so the view does not
  // scroll.
  if (target >= 0 && target < model_->columnCount({})) SetCurrent(Row(), target);
  event->accept();
}

void TDataGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // Repaints everything only when the header reports it was resized, then resets that report.
  if (header_->Resized()) {
    InvalidateData();
    header_->ClearResized();
  }
}

// --- painting ------------------------------------------------------------------------------

void TDataGrid::SetStripeColor(const QColor& color) {
  // The same colour causes no repaint.
  if (color == stripeColor_) return;
  stripeColor_ = color;
  InvalidateData();
}

// Every second row in the tint the dialogs share.
void TDataGrid::UpdateColors() { SetStripeColor(HighlightTint()); }

void TDataGrid::UpdateHeaderStyle() { header_->viewport()->update(); }

void TDataGrid::InvalidateData() {
  viewport()->update();
  // The indicator is repainted only when shown.
  if (fixedCols_ == 1) indicator_->viewport()->update();
}

void TDataGrid::InvalidateColumns(int first, int last) {
  // Example: fixedCols_ 1, first 2 and last 3 become model columns 1..2, and the full-height strip
  // from column 1's left edge to column 2's right edge is repainted.
  const int a = first - fixedCols_;
  const int b = last - fixedCols_;
  const int left = columnViewportPosition(a);
  const int right = columnViewportPosition(b) + columnWidth(b);
  viewport()->update(QRect(left, 0, right - left, viewport()->height()));
}

void TDataGrid::RepaintCurrentCell() {
  if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
}

void TDataGrid::RepaintIndicator(int row) {
  // Nothing to do without an indicator column or for a row outside the model.
  if (fixedCols_ == 0 || row < 0 || row >= model_->rowCount({})) return;
  indicator_->viewport()->update(
      QRect(0, indicator_->sectionViewportPosition(row), indicator_->width(),
            indicator_->sectionSize(row)));
}

// Rows 0, 2, 4 … get oddColor_, rows 1, 3, 5 … the stripe colour.
QColor TDataGrid::RowColor(int row) const { return row % 2 == 0 ? oddColor_ : stripeColor_; }

// Where a text of that width starts in the cell.
static int TextLeft(const QRect& rect, int width, Qt::AlignmentFlag alignment) {
  // Example: left 10, width 100, text 40 starts at 69 right-aligned, (20 + 100 − 40) / 2 + 1 = 41
  // centred, and 12 left-aligned.
  if (alignment == Qt::AlignRight) return rect.left() + rect.width() - width - 1;
  if (alignment == Qt::AlignHCenter) return (2 * rect.left() + rect.width() - width) / 2 + 1;
  return rect.left() + 2;
}

void TDataGrid::PaintCell(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
  const bool current = index == currentIndex();
  // While searching the current cell keeps its row colour; the unmatched part of its text is
  // highlighted instead.
  const bool highlighted = current && !searchMode_;
  const QColor background = highlighted ? palette().color(QPalette::Highlight) : RowColor(index.row());
  painter.fillRect(rect, background);

  const QFontMetrics metrics(font());
  const QString text = QString::fromStdString(CellText(index.column(), index.row()));
  // A text too wide for the cell ends in an ellipsis and never runs into the next cell.
  const QString fitted = metrics.elidedText(text, Qt::ElideRight, rect.width() - 3);
  int matched = static_cast<int>(fitted.size());
  if (current && searchMode_) {
    // Outside a search matched covers all the text, so nothing is drawn highlighted. In a search,
    // text "Kyiv" and search text "ky" give 2: "Ky" plain and "iv" highlighted; a search text that
    // is not a prefix gives 0, highlighting all.
    matched = text.startsWith(searchText_, Qt::CaseInsensitive) ? static_cast<int>(searchText_.size()) : 0;
    matched = std::min(matched, static_cast<int>(fitted.size()));
  }
  const int left = TextLeft(rect, metrics.horizontalAdvance(fitted),
                            alignments_[static_cast<std::size_t>(index.column())]);
  // The text line is centred vertically in the cell.
  const int top = rect.top() + (rect.height() - metrics.height()) / 2;
  painter.save();
  // The clip keeps text inside the cell; save and restore undo the clip, font and pen for the next
  // cell.
  painter.setClipRect(rect);
  painter.setFont(font());
  // The highlighted current cell outside a search uses HighlightedText for its text.
  painter.setPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  const QString head = fitted.left(matched);
  painter.drawText(QPoint(left, top + metrics.ascent()), head);
  // While searching, the part of the current cell after the match stands out highlighted.
  if (matched < fitted.size()) {
    const QString rest = fitted.mid(matched);
    const int restLeft = left + metrics.horizontalAdvance(head);
    painter.fillRect(QRect(restLeft, top, metrics.horizontalAdvance(rest), metrics.height()),
                     palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(QPoint(restLeft, top + metrics.ascent()), rest);
  }
  painter.restore();
  // Only the current cell gets a focus frame, and only while the grid has focus.
  if (current && hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect;
    focus.backgroundColor = background;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
