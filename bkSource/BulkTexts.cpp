/*
 * Holds the CSV import's texts in three languages and builds the progress line of the current one.
 * The "%0:d" and "%1:d" slots are filled in order from an index list.
 */
#include "bkSource/BulkTexts.h"

#include "Shared/IndexedFormat.h"

// Three sets, in the order Russian, Ukrainian, English. Every set fills all four fields.
const TLanguageTexts<TBulkTexts> BulkTexts = {{
    {
        .LinesOfTotal = "Прочитано строк: %0:d из %1:d",
        .LinesSoFar = "Прочитано строк: %0:d",
        .WriteError = "Ошибка при записи абонентов в книгу",
        .NotWritten = "Прочитано, но не записано абонентов: ",
    },
    {
        .LinesOfTotal = "Прочитано рядків: %0:d з %1:d",
        .LinesSoFar = "Прочитано рядків: %0:d",
        .WriteError = "Помилка під час запису абонентів до книги",
        .NotWritten = "Прочитано, але не записано абонентів: ",
    },
    {
        .LinesOfTotal = "Lines read: %0:d of %1:d",
        .LinesSoFar = "Lines read: %0:d",
        .WriteError = "Error while writing the contacts into the book",
        .NotWritten = "Contacts read but not written: ",
    },
}};

std::string LinesReadText(int lines, std::optional<int> total) {
  const TBulkTexts& texts = CurrentOf(BulkTexts);
  // Without a total, only the count fills %0:d: 12 lines gives "Lines read: 12".
  if (!total) return FormatIndexed(texts.LinesSoFar, {static_cast<long long>(lines)});
  // The casts give FormatIndexed a list of long long values. For example, 12 of 40 fills both
  // slots as "Lines read: 12 of 40".
  return FormatIndexed(texts.LinesOfTotal,
                       {static_cast<long long>(lines), static_cast<long long>(*total)});
}
