/*
 * Supplies, in three languages, the notice shown when the book became a Unicode book and the texts
 * of the CSV export's UTF-8 choice, and builds the export's warning from them.
 * ExportUnwritableMessage starts from the current language's ExportUnwritable and appends the
 * contacts' names one per line. It caps how many names are listed and ends with the offer the
 * caller passes, so the message box keeps a bounded height however many contacts are affected.
 */
#include "bkSource/UnicodeTexts.h"

#include <vector>

namespace {

// Names listed in the export's warning; the rest are counted, so the box stays on the screen.
constexpr std::size_t kListedNames = 10;

}  // namespace

// Every entry fills the same fields; CsvUtf8Filter keeps its description and pattern apart with
// '|', in the form a save dialog filter takes.
const TLanguageTexts<TUnicodeTexts> UnicodeTexts = {{
    {
        .BookBecameUnicode =
            "Текст содержит буквы, которых нет в кодовой странице 1251, поэтому записная книжка "
            "теперь хранит тексты в Юникоде: ни одна буква не теряется.\r\nПрежний файл сохранен в "
            "папке Hist. Новый файл не открывают прежние версии программы.",
        .CsvUtf8Filter = "CSV UTF-8 (*.csv)|*.csv",
        .ExportUnwritable = "Кодовая страница 1251 не может записать все буквы этих абонентов:",
        .ExportOfferUtf8 = "Сохранить файл в UTF-8?",
        .ExportUtf8Caption = "UTF-8",
        .ExportUtf8Hint = "Сохранить файл в CSV UTF-8",
        .ExportCancelCaption = "Отмена",
        .ExportCancelHint = "Не сохранять файл",
    },
    {
        .BookBecameUnicode =
            "Текст містить літери, яких немає в кодовій сторінці 1251, тому записник тепер "
            "зберігає тексти в Юнікоді: жодна літера не губиться.\r\nПопередній файл збережено в "
            "теці Hist. Новий файл не відкривають попередні версії програми.",
        .CsvUtf8Filter = "CSV UTF-8 (*.csv)|*.csv",
        .ExportUnwritable = "Кодова сторінка 1251 не може записати всі літери цих абонентів:",
        .ExportOfferUtf8 = "Зберегти файл в UTF-8?",
        .ExportUtf8Caption = "UTF-8",
        .ExportUtf8Hint = "Зберегти файл у CSV UTF-8",
        .ExportCancelCaption = "Скасувати",
        .ExportCancelHint = "Не зберігати файл",
    },
    {
        .BookBecameUnicode =
            "A text holds letters that code page 1251 lacks, so the contact book now keeps its "
            "texts in Unicode: no letter is lost.\r\nThe previous file was kept in the Hist "
            "folder. Earlier versions of the program cannot open the new file.",
        .CsvUtf8Filter = "CSV UTF-8 (*.csv)|*.csv",
        .ExportUnwritable = "Code page 1251 cannot write every letter of these contacts:",
        .ExportOfferUtf8 = "Save the file as UTF-8?",
        .ExportUtf8Caption = "UTF-8",
        .ExportUtf8Hint = "Save the file as CSV UTF-8",
        .ExportCancelCaption = "Cancel",
        .ExportCancelHint = "Do not save the file",
    },
}};

std::string ExportUnwritableMessage(const std::vector<std::string>& names,
                                    const std::string& offer) {
  std::string message = CurrentOf(UnicodeTexts).ExportUnwritable;
  // Each name goes on a line of its own after the intro, joined with CRLF; only the first
  // kListedNames are written.
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i) message += "\r\n" + names[i];
  // Example: 13 names list the first 10 and then a line "(+3)"; exactly 10 names add no count
  // line.
  if (names.size() > kListedNames)
    message += "\r\n(+" + std::to_string(names.size() - kListedNames) + ")";
  // The offer comes last, on a line of its own, so the question follows the list.
  return message + "\r\n" + offer;
}
