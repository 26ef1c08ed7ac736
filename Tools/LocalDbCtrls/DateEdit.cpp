/*
 * Keeps a date as fixed-width text edited in place: two-digit groups at places 0-1 and 3-4, the
 * separator at 2 and 5, the year from 6, '_' for an untyped digit and '-' filling the year while
 * yearKnown_ is false. Keys overwrite single places through PutChar, the caret steps over
 * separators and never passes TypedEnd. CompletedText fills half-typed groups and short years,
 * DateIsValid checks the result against the calendar in dateOrder_, and focus-out writes the
 * completed text back when valid. PaintText draws the characters itself so placeholders stay
 * invisible and places beyond TypedEnd are greyed.
 */
#include "Tools/LocalDbCtrls/DateEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>

#include "LocalDb/UDateTime.h"
#include "LocalDb/UErrors.h"

namespace {

constexpr const char* kUnit = "Tools/LocalDbCtrls/DateEdit";
// An untyped digit place; PaintText never draws it.
const QChar kPlaceholder = QLatin1Char('_');
// What the year's places hold for a date without a year.
const QChar kNoYear = QLatin1Char('-');
constexpr int kYearStart = 6;
constexpr int kYearLength = 4;
// Without a year typing ends at place 5, the second separator.
constexpr int kMonthEnd = 5;
// A date without a year is valid when its day and month are those of some year.
constexpr int kAnyLeapYear = 2000;

// ASCII digits only; other Unicode digits are not accepted.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsSeparatorPlace(int i) { return i == 2 || i == 5; }

// "5_" becomes "05" and "__" becomes "00": a lone digit is the group's last digit.
void CompleteGroup(QString& text, int at) {
  // at is the first place of the group, 0 or 3.
  if (text[at] == kPlaceholder) text[at] = QLatin1Char('0');
  if (text[at + 1] == kPlaceholder) {
    text[at + 1] = text[at];
    text[at] = QLatin1Char('0');
  }
}

// Two-digit years 00..40 lie in 2000..2040 and 41..99 in 1941..1999.
QString CompleteYear(const QString& typed) {
  // Examples: "7" → "2007", "40" → "2040", "41" → "1941", "123" → "0123", nothing → "0000"; four
  // digits stay as typed.
  switch (typed.size()) {
    case 0: return QStringLiteral("0000");
    case 1: return QStringLiteral("200") + typed;
    case 2: return (typed.toInt() <= 40 ? QStringLiteral("20") : QStringLiteral("19")) + typed;
    case 3: return QStringLiteral("0") + typed;
    default: return typed;
  }
}

}  // namespace

TDateEdit::TDateEdit(QWidget* parent) : TLocalDbEdit(parent) {
  // Input methods are off so composed text cannot bypass HandleDateKey.
  setMaxLength(dateWidth);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  SetTemplate(EmptyText(), 0);
}

QString TDateEdit::EmptyText() const {
  // Example with '.': "__.__.____" with a year, "__.__.----" without.
  QString empty(dateWidth, kPlaceholder);
  empty[2] = empty[5] = separator_;
  if (!yearKnown_) empty.replace(kYearStart, kYearLength, QString(kYearLength, kNoYear));
  return empty;
}

void TDateEdit::SetYearKnown(bool known) {
  if (known == yearKnown_) return;
  yearKnown_ = known;
  QString st = text();
  // A year the check box hid comes back with it: ticking it by mistake costs nothing.
  if (!known) hiddenYear_ = st.mid(kYearStart, kYearLength);
  const QString year = !known                ? QString(kYearLength, kNoYear)
                       : hiddenYear_.isEmpty() ? QString(kYearLength, kPlaceholder)
                                               : hiddenYear_;
  st.replace(kYearStart, kYearLength, year);
  // The caret stays but SetCaret clamps it: place 8 becomes 5 when the year is turned off.
  SetTemplate(st, cursorPosition());
}

int TDateEdit::TypedEnd() const { return yearKnown_ ? dateWidth : kMonthEnd; }

void TDateEdit::SetSeparator(QChar separator) {
  // Only the three characters of Separators are accepted.
  const bool known = separator == QLatin1Char(Separators[0]) ||
                     separator == QLatin1Char(Separators[1]) ||
                     separator == QLatin1Char(Separators[2]);
  Assert(known, "Date separator must be one of . / -", kUnit);
  // Only the separators' places: "-" is also what the year's places hold without a year.
  QString changed = text();
  changed[2] = changed[5] = separator;
  separator_ = separator;
  SetTemplate(changed, cursorPosition());
}

std::string TDateEdit::DateText() const {
  const QString completed = CompletedText();
  // An empty or all-zero date reads as an empty string.
  return completed == EmptyText() ? std::string() : completed.toStdString();
}

// A new text leaves the caret at the start, ready for typing over it.
void TDateEdit::SetDateText(const std::string& value) {
  const QString st = QString::fromStdString(value);
  // Only four '-' in the year places turn the year off; any other text, the empty text too, turns
  // it on.
  yearKnown_ = st.mid(kYearStart) != QString(kYearLength, kNoYear);
  // Clearing the kept year stops a later tick from bringing back the year of an earlier value.
  hiddenYear_.clear();
  SetTemplate(st.isEmpty() ? EmptyText() : st, 0);
}

QString TDateEdit::CompletedText() const {
  QString st = text();
  Assert(st.size() == dateWidth, "Length(st) <> dateWidth", kUnit);
  // An all-zero date is no date.
  bool onlyZeros = true;
  // Only '0', '_' and separators in the typed part count as no date, so "00.0_.----" without a
  // year gives the empty text.
  for (int i = 0; i < TypedEnd(); ++i)
    if (st[i] != QLatin1Char('0') && st[i] != kPlaceholder && st[i] != separator_)
      onlyZeros = false;
  if (onlyZeros) return EmptyText();

  // Example: "5_.3_.41__" becomes "05.03.1941": each group is completed, then the year's typed
  // characters "41" are gathered and widened.
  CompleteGroup(st, 0);
  CompleteGroup(st, 3);
  if (yearKnown_) {
    QString year;
    for (int i = kYearStart; i < dateWidth; ++i)
      if (st[i] != kPlaceholder) year += st[i];
    st.replace(kYearStart, kYearLength, CompleteYear(year));
  }
  // Any remaining non-digit outside the separator places makes the whole text read as no date.
  for (int i = 0; i < TypedEnd(); ++i)
    if (!IsSeparatorPlace(i) && !IsDigit(st[i])) return EmptyText();
  return st;
}

bool TDateEdit::DateIsValid() const {
  const QString completed = CompletedText();
  // No date counts as valid.
  if (completed == EmptyText()) return true;
  // The completed text must carry the current separator in both places.
  if (completed[2] != separator_ || completed[5] != separator_) return false;
  const int first = completed.mid(0, 2).toInt();
  const int second = completed.mid(3, 2).toInt();
  // Without a year the leap year 2000 is used, so day 29 of month 2 passes.
  const int year = yearKnown_ ? completed.mid(kYearStart, kYearLength).toInt() : kAnyLeapYear;
  // dateOrder_ decides which group is the day and which the month.
  const bool dayFirst = dateOrder_ == TDateOrder::DayMonthYear;
  TDateTime date = 0;
  return TryEncodeDate(year, dayFirst ? second : first, dayFirst ? first : second, date);
}

// --- caret and selection -------------------------------------------------------------------

int TDateEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TDateEdit::SelLength() const { return hasSelectedText() ? selectionLength() : 0; }

void TDateEdit::SetCaret(int position) {
  deselect();
  // The caret is never put past the typed part.
  setCursorPosition(std::min(position, TypedEnd()));
}

void TDateEdit::SetTemplate(const QString& value, int caret) {
  setText(value);
  SetCaret(caret);
}

bool TDateEdit::BeforeSeparator() const {
  // Place 5 counts only with a year; without one it is the end of the typed part.
  return SelLength() == 0 && (cursorPosition() == 2 || (cursorPosition() == 5 && yearKnown_));
}

bool TDateEdit::AfterSeparator() const {
  return SelLength() == 0 && (cursorPosition() == 3 || cursorPosition() == 6);
}

bool TDateEdit::BeforeLastDigit() const {
  // From 1 or 4 a Right key jumps two places, past the separator, to 3 or 6.
  return SelLength() == 0 && (cursorPosition() == 1 || cursorPosition() == 4);
}

bool TDateEdit::MayType() const { return SelLength() == 0 && cursorPosition() < TypedEnd(); }

void TDateEdit::StepOverSeparator(bool left) {
  // From 2 the caret moves to 3, or to 1 when moving left; from 5 to 6 or 4.
  if (BeforeSeparator()) SetCaret(cursorPosition() + (left ? -1 : 1));
}

// --- editing -------------------------------------------------------------------------------

void TDateEdit::PutChar(QChar c) {
  QString st = text();
  const int caret = cursorPosition();
  // Overwrites, never inserts; callers first check MayType so the caret is inside the typed part.
  st[caret] = c;
  SetTemplate(st, caret + 1);
  StepOverSeparator(false);
}

void TDateEdit::TypeDigit(QChar digit) {
  // Typing over a selection clears it and puts the caret at its start before the digit is typed.
  if (SelLength() > 0) ClearSelectedDigits();
  if (MayType()) PutChar(digit);
}

void TDateEdit::Backspace() {
  if (SelLength() > 0) {
    ClearSelectedDigits();
    return;
  }
  const int caret = cursorPosition();
  if (caret == 0) return;
  // Right after a separator the digit before the separator is the one to clear.
  const int cleared = AfterSeparator() ? caret - 2 : caret - 1;
  QString st = text();
  st[cleared] = kPlaceholder;
  SetTemplate(st, cleared);
}

void TDateEdit::NextGroup() {
  const int length = SelLength();
  const int end = SelStart() + length;
  // Example without selection: caret 0 or 1 goes to 3, caret 4 or 5 goes to 6, caret 3 stays. A
  // selection ending at or before 3 goes to 3, at or before 6 to 6.
  if (length == 0) {
    if (end < 3)
      SetCaret(3);
    else if (end == 4 || end == 5)
      SetCaret(6);
  } else if (end <= 3) {
    SetCaret(3);
  } else if (end <= 6) {
    SetCaret(6);
  }
}

void TDateEdit::ClearSelectedDigits() {
  const int start = SelStart();
  QString st = text();
  // Clipped at TypedEnd so the '-' year places stay; separators inside the selection are kept.
  for (int i = std::min(start + SelLength(), TypedEnd()) - 1; i >= start; --i)
    if (st[i] != separator_) st[i] = kPlaceholder;
  SetTemplate(st, start);
  StepOverSeparator(false);
}

void TDateEdit::CutText() {
  if (isReadOnly() || SelLength() == 0) return;
  // The selected text goes to the clipboard before its digits are cleared.
  copy();
  ClearSelectedDigits();
}

void TDateEdit::ClearText() {
  if (!isReadOnly()) ClearSelectedDigits();
}

void TDateEdit::PasteText() {
  PasteDigits();
  StepOverSeparator(false);
}

void TDateEdit::PasteDigits() {
  if (isReadOnly()) return;
  QString digits;
  // Digits are kept, space and '_' become placeholders, everything else (separators too) is
  // dropped: "12.05" gives "1205".
  for (QChar c : QApplication::clipboard()->text()) {
    if (IsDigit(c))
      digits += c;
    else if (c == QLatin1Char(' ') || c == kPlaceholder)
      digits += kPlaceholder;
  }
  if (digits.isEmpty()) return;
  // Pastes only into an empty field or over a selection.
  if (text() != EmptyText() && SelLength() == 0) return;
  const int start = SelStart();
  // Fills from the caret to the selection's end, or to the end of the typed part, skipping
  // separators; places left over become placeholders.
  const int end = std::min(SelLength() > 0 ? start + SelLength() : dateWidth, TypedEnd());
  QString st = text();
  int next = 0;
  for (int i = start; i < end; ++i) {
    if (IsSeparatorPlace(i)) continue;
    st[i] = next < digits.size() ? digits[next++] : kPlaceholder;
  }
  SetTemplate(st, end);
}

// --- keyboard and mouse --------------------------------------------------------------------

bool TDateEdit::HandleDateKey(QKeyEvent* event) {
  const int key = event->key();
  // Plain means neither Shift nor Ctrl, so Shift-moves extend the selection normally.
  const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  // Delete at a typeable place clears the digit and moves right; with a selection Shift+Delete
  // cuts and plain Delete clears. Delete is always consumed.
  if (key == Qt::Key_Delete) {
    if (MayType())
      PutChar(kPlaceholder);
    else if (SelLength() > 0 && (event->modifiers() & Qt::ShiftModifier))
      CutText();
    else if (SelLength() > 0)
      ClearSelectedDigits();
    return true;
  }
  if (EditCommandKey(event)) return true;
  // From 3 or 6 the caret lands on 1 or 4, past the separator and its digit, as a plain move and a
  // step over the separator would.
  if ((key == Qt::Key_Left || key == Qt::Key_Up) && plain && AfterSeparator()) {
    SetCaret(cursorPosition() - 2);
    return true;
  }
  if ((key == Qt::Key_Right || key == Qt::Key_Down) && plain && BeforeLastDigit()) {
    SetCaret(cursorPosition() + 2);
    return true;
  }
  if (key == Qt::Key_Backspace) {
    Backspace();
    return true;
  }
  const QString typed = event->text();
  // Keys without exactly one character go to the base handling below.
  if (typed.size() != 1) return false;
  const QChar c = typed[0];
  if (IsDigit(c)) {
    TypeDigit(c);
  } else if (c == QLatin1Char(',') || c == QLatin1Char(Separators[0]) ||
             c == QLatin1Char(Separators[1]) || c == QLatin1Char(Separators[2])) {
    // A comma or any separator jumps to the next group.
    NextGroup();
  } else if (c.isPrint() || c.unicode() < 32) {
    // Every other character is swallowed; keys that leave the edit still reach the dialog.
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter ||
                           key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool selectAll = event->matches(QKeySequence::SelectAll);
    // Return, Enter, Escape, Tab, Backtab and select-all go on to the base handling; every other
    // character is consumed without effect.
    return !dialogKey && !selectAll;
  }
  return true;
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Backspace is consumed even in a read-only edit.
  const bool ctrlBackspace =
      event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier);
  if (ctrlBackspace) {
    event->accept();
    return;
  }
  // A read-only edit skips HandleDateKey and gets only caret movement.
  if (!isReadOnly() && HandleDateKey(event)) {
    event->accept();
    return;
  }
  // A single-line edit moves the caret on Up and Down as on Left and Right.
  int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    key = key == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right;
    // The substitute key keeps the modifiers, so Shift+Up extends the selection leftwards.
    QKeyEvent moved(event->type(), key, event->modifiers());
    QLineEdit::keyPressEvent(&moved);
    event->accept();
  } else if (isReadOnly()) {
    TLocalDbEdit::keyPressEvent(event);
  } else {
    QLineEdit::keyPressEvent(event);
  }
  // After any base move the caret is pulled back into the typed part unless text is selected; key
  // was remapped, so Up also steps over a separator leftwards.
  if (cursorPosition() > TypedEnd() && !hasSelectedText()) SetCaret(TypedEnd());
  StepOverSeparator(key == Qt::Key_Left);
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
  TLocalDbEdit::mousePressEvent(event);
  // A click past the typed part puts the caret at its end.
  if (cursorPosition() > TypedEnd()) SetCaret(TypedEnd());
  StepOverSeparator(false);
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
  // Only a valid date is completed on leaving; an invalid one stays as typed, and an unchanged
  // text is not set again.
  if (LeavesControl(event) && DateIsValid()) {
    const QString completed = CompletedText();
    if (completed != text()) setText(completed);
  }
  TLocalDbEdit::focusOutEvent(event);
}

// --- painting ------------------------------------------------------------------------------

void TDateEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  // The style draws the frame; the base class's text drawing is replaced by PaintText.
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  PaintText(painter);
}

// Draws each character by itself where the plain edit would put it, leaving out placeholders,
// and the caret. The text always fits, so the plain edit never scrolls it and mouse clicks find
// the same character places.
void TDateEdit::PaintText(QPainter& painter) {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                             .marginsRemoved(textMargins());
  const QFontMetrics metrics(font());
  const int left = contents.x() + 2;  // the plain edit's horizontal margin
  // The text line is centred vertically in the contents rectangle.
  const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
  const QString st = text();
  const int selStart = SelStart();
  const int selEnd = selStart + SelLength();
  const QPalette& pal = palette();
  const bool focused = hasFocus();
  // The selection background is drawn only while focused.
  if (focused && selEnd > selStart) {
    const int x0 = left + metrics.horizontalAdvance(st.left(selStart));
    const int x1 = left + metrics.horizontalAdvance(st.left(selEnd));
    painter.fillRect(QRect(x0, top, x1 - x0, metrics.height()), pal.brush(QPalette::Highlight));
  }
  painter.setFont(font());
  for (int i = 0; i < st.size(); ++i) {
    if (st[i] == kPlaceholder) continue;
    const bool selected = focused && i >= selStart && i < selEnd;
    // Places past TypedEnd, the '-' year when there is none, use the disabled colour, as does
    // every place when the edit is disabled.
    const bool greyed = !isEnabled() || i >= TypedEnd();
    painter.setPen(pal.color(greyed ? QPalette::Disabled : QPalette::Active,
                             selected ? QPalette::HighlightedText : QPalette::Text));
    // Each x is the advance of the text before it, the same place the plain edit uses with this
    // font.
    const int x = left + metrics.horizontalAdvance(st.left(i));
    painter.drawText(QPoint(x, top + metrics.ascent()), QString(st[i]));
  }
  // The caret is a one-pixel bar, drawn only when focused, editable and nothing is selected.
  if (focused && selEnd == selStart && !isReadOnly()) {
    const int x = left + metrics.horizontalAdvance(st.left(cursorPosition()));
    painter.fillRect(QRect(x, top, 1, metrics.height()), pal.brush(QPalette::Text));
  }
}
