/*
 * Shows the book's Unicode notice, when one is pending, in an information box with the
 * application's title and a single OK button.
 */
#include "bkSource/UnicodeNotice.h"

#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UnicodeTexts.h"

namespace {

constexpr int kInformationOneButton = 64;

}  // namespace

void TellOfUnicodeBook(TBook& book) {
  if (!book.TakeUnicodeNotice()) return;
  ShowMessageBox(CurrentOf(UnicodeTexts).BookBecameUnicode, CurrentTexts().AppTitle,
                 kInformationOneButton, "OK", "");
}
