#pragma once
// The texts of the vCard exchange and of other programs' contact files: the file dialogs'
// filters and the message that refuses a file of another kind.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TVCardTexts {
  // The export's save dialog: "description|pattern" as ExportFilter.
  std::string VCard4Filter;
  std::string VCard3Filter;
  // The import's open dialog.
  std::string AllSupportedFilter;
  std::string CsvFilter;
  std::string VCardFilter;
  // A file that is neither a vCard nor a contact CSV this program knows; nothing was imported.
  std::string NotContactsFile;
};

extern const TLanguageTexts<TVCardTexts> VCardTexts;
