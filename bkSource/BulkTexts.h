#pragma once
// The texts of the bulk jobs (the CSV import): the progress of a long import, shown in the
// window's progress dialog and by bookctl on a terminal, and what the import's summary says when
// writing to the book failed. "%0:d" and "%1:d" are filled by FormatIndexed.

#include <optional>
#include <string>

#include "bkSource/LanguageTexts.h"

struct TBulkTexts {
  std::string LinesOfTotal;  // %0:d lines read of the file's %1:d
  std::string LinesSoFar;    // %0:d lines read, the file's length unknown
  std::string WriteError;    // writing to the book failed; the import stopped
  std::string NotWritten;    // followed by the number of contacts read but not written
};

extern const TLanguageTexts<TBulkTexts> BulkTexts;

// "Lines read: 12 of 40" in the current language, or without the total when it is unknown.
std::string LinesReadText(int lines, std::optional<int> total);
