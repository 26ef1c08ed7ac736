#pragma once
// TDateEdit: an edit for a calendar date typed as digits into a fixed ten-character template,
// "dd.mm.yyyy" (or month first), in which empty digit places hold "_".
//
// The text is never anything but such a template: typing overwrites digit places, the caret
// never rests just before a separator, Backspace, Delete, cut and clear turn digits back into
// placeholders, and a paste fills digit places from the digits of the clipboard text. Leaving
// the field completes a valid date (leading zeros, the century of a two-digit year). The edit
// paints its text itself so that the placeholders show as blanks. It does not judge the date;
// the owner asks DateIsValid and reports an improper date.
//
// A date may be one without a year (a birthday whose year nobody knows), but only when the owner
// says so (SetYearKnown(false), a check box in the edit dialog): then the year's places hold
// "----", drawn greyed, and take no typing, so day and month alone are never such a date by
// accident; they stay an incomplete date.

#include <string>

#include "Tools/LocalDbCtrls/LocalDbEdit.h"

class TDateEdit : public TLocalDbEdit {
public:
  enum class TDateOrder { DayMonthYear, MonthDayYear };
  static constexpr int dateWidth = 10;
  // The separators a date may use, in this order.
  static constexpr char Separators[3] = {'.', '/', '-'};

  explicit TDateEdit(QWidget* parent = nullptr);

  QChar Separator() const { return separator_; }
  // One of Separators (Assert otherwise); the separators in the text change with it.
  void SetSeparator(QChar separator);
  TDateOrder DateOrder() const { return dateOrder_; }
  void SetDateOrder(TDateOrder order) { dateOrder_ = order; }
  // The template without digits: "__.__.____", or "__.__.----" without a year.
  QString EmptyText() const;
  bool YearKnown() const { return yearKnown_; }
  // Without a year the typed year is hidden; with one again it comes back (its places are empty
  // for a date that came without one).
  void SetYearKnown(bool known);

  // The completed date, or "" when there is none. Writing "" empties the template; any other
  // text must already be in template form ("05.03.1985", "05.03.----" without a year) and is
  // taken unchanged; whether it has a year sets YearKnown.
  std::string DateText() const;
  void SetDateText(const std::string& text);
  // True for no date at all, or for a real date in DateOrder (leap years included); without a
  // year, for a day and month that some year has.
  bool DateIsValid() const;
  // The text with partly typed groups completed; EmptyText for no date or an incomplete one.
  QString CompletedText() const;

  // Moves the caret to the start of the next group, as the separator keys do.
  void NextGroup();
  // Turns the selected digits into placeholders and leaves the caret at the selection's start.
  void ClearSelectedDigits();

  void CutText() override;
  void PasteText() override;
  void ClearText() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The end of the places that take typing: the text's end, or the month's without a year.
  int TypedEnd() const;
  int SelStart() const;
  int SelLength() const;
  void SetCaret(int position);
  void SetTemplate(const QString& text, int caret);
  bool BeforeSeparator() const;
  bool AfterSeparator() const;
  bool BeforeLastDigit() const;
  bool MayType() const;
  // Moves a caret that rests just before a separator one place on (or back, for Left).
  void StepOverSeparator(bool left);
  void PutChar(QChar c);
  void TypeDigit(QChar digit);
  void Backspace();
  bool HandleDateKey(QKeyEvent* event);
  void PasteDigits();
  void PaintText(QPainter& painter);

  QChar separator_ = QLatin1Char('.');
  TDateOrder dateOrder_ = TDateOrder::DayMonthYear;
  bool yearKnown_ = true;
  QString hiddenYear_;  // the year SetYearKnown(false) took away, for its way back
};
