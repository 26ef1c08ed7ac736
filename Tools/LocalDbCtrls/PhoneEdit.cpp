/*
 * Filters what reaches the phone edit. A key that would insert text passes on only when every
 * character is a digit, blank, plus or minus. A paste swaps the clipboard text for its kept
 * characters, pastes, and puts the original back. Leaving the control rewrites the text in the
 * phone field's display form.
 */
#include "Tools/LocalDbCtrls/PhoneEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

#include "LocalDb/UPhonFld.h"

namespace {

bool IsPhoneChar(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
         c == QLatin1Char('+') || c == QLatin1Char('-');
}

// A key that would insert text: printable characters, not control characters or shortcuts.
bool InsertsText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  // Ctrl and Meta combinations are shortcuts, left to the base edit.
  if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  return text.at(0).isPrint();
}

}  // namespace

TPhoneEdit::TPhoneEdit(QWidget* parent) : TStringEdit(parent) {
  setMaxLength(MaxPhoneLength);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

QString TPhoneEdit::FilterPasted(const QString& text) {
  QString kept;
  for (QChar c : text)
    if (IsPhoneChar(c)) kept += c;
  return kept;
}

void TPhoneEdit::keyPressEvent(QKeyEvent* event) {
  if (InsertsText(event)) {
    for (QChar c : event->text()) {
      if (!IsPhoneChar(c)) {
        event->accept();
        return;
      }
    }
  }
  TStringEdit::keyPressEvent(event);
}

void TPhoneEdit::PasteText() {
  if (isReadOnly()) return;
  QClipboard* clipboard = QApplication::clipboard();
  const QString original = clipboard->text();
  // For example "+38 (044) 123" pastes as "+38 044 123", because the brackets are dropped and the
  // blanks kept.
  clipboard->setText(FilterPasted(original));
  paste();
  clipboard->setText(original);
}

void TPhoneEdit::focusOutEvent(QFocusEvent* event) {
  if (LeavesControl(event)) {
    const QString formatted =
        QString::fromStdString(TPhoneField::FormatPhone(text().toStdString()));
    // Set only on a change, because setText also drops the undo history and moves the caret.
    if (formatted != text()) setText(formatted);
  }
  TStringEdit::focusOutEvent(event);
}
