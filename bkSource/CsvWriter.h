#pragma once
// Writes a CSV file of contacts so that a failure never costs the file it was to replace.
//
// The lines go to a new file beside the target that replaces it only on Commit (ExportFile.h).
// The file is code page 1251, or UTF-8 starting with a byte order mark, with CR LF line ends,
// and starts with the header line of the current language (CsvFormat.h). A code page 1251
// file cannot hold every text: CsvUnwritableNames tells beforehand which contacts it would lose.

#include <string>
#include <vector>

#include "bkSource/BookData.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/ExportFile.h"

class TCsvWriter {
public:
  // Fails, as every operation here does, with the export's error text and the path.
  explicit TCsvWriter(const std::string& path, TCsvEncoding encoding = TCsvEncoding::Cp1251);

  void WriteContact(const TContactTexts& contact);
  // The target now holds the complete file; an older one's permissions carry over.
  void Commit();

private:
  void WriteLine(const std::string& line);

  TCsvEncoding encoding_;
  TExportFile file_;
};

// The names of the book's contacts, in the active order, that hold a character code page 1251
// cannot write; the cursor ends past the last contact.
std::vector<std::string> CsvUnwritableNames(TBook& book);
