#pragma once
// The texts of the vCard exchange and of other programs' contact files: the file dialogs'
// filters, the message that refuses a file of another kind and the one that refuses an export
// onto the book's own files.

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
  // An export named onto the book's own data file, extras or sync state; nothing was written.
  std::string ExportOntoBook;
};

extern const TLanguageTexts<TVCardTexts> VCardTexts;
