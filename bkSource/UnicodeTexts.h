#pragma once
// The texts of lossless text: the notice that the book became a Unicode book, and the CSV
// export's UTF-8 choice and its warning about contacts code page 1251 cannot write.

#include <string>
#include <vector>

#include "bkSource/LanguageTexts.h"

struct TUnicodeTexts {
  // Shown once, when the first text that code page 1251 cannot hold turned the book into a
  // Unicode book.
  std::string BookBecameUnicode;
  // The save dialog's second filter, "description|pattern" as ExportFilter.
  std::string CsvUtf8Filter;
  // Before the names of the contacts a code page 1251 export would lose letters of.
  std::string ExportUnwritable;
  // After the names: the offer to write UTF-8 instead.
  std::string ExportOfferUtf8;
  std::string ExportUtf8Caption;
  std::string ExportUtf8Hint;
  std::string ExportCancelCaption;
  std::string ExportCancelHint;
};

extern const TLanguageTexts<TUnicodeTexts> UnicodeTexts;

// The warning of a code page 1251 export: the intro, the names (at most a few, then how many
// more) and the offer that follows them.
std::string ExportUnwritableMessage(const std::vector<std::string>& names,
                                    const std::string& offer);
