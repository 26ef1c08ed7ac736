#pragma once
// Writes a CSV file of contacts so that a failure never costs the file it was to replace.
//
// The lines go to a new file beside the target (Platform/ReplacementFile.h). Commit flushes it to
// the disk and renames it over the target in one step: until then an older file of the target's
// name stays as it was, and a writer that fails or is dropped uncommitted removes its temporary
// file. The file is code page 1251, or UTF-8 starting with a byte order mark, with CR LF line
// ends, and starts with the header line of the current language (CsvFormat.h). A code page 1251
// file cannot hold every text: CsvUnwritableNames tells beforehand which contacts it would lose.

#include <string>

#include <vector>

#include "Platform/ReplacementFile.h"
#include "bkSource/BookData.h"
#include "bkSource/CsvFormat.h"

class TCsvWriter {
public:
  // Fails, as every operation here does, with the export's error text and the path.
  explicit TCsvWriter(const std::string& path, TCsvEncoding encoding = TCsvEncoding::Cp1251);

  void WriteContact(const TContactTexts& contact);
  // The target now holds the complete file; an older one's permissions carry over.
  void Commit();

private:
  void WriteLine(const std::string& line);
  void WriteBuffer();
  [[noreturn]] void Fail();

  std::string path_;
  TCsvEncoding encoding_;
  TReplacementFile file_;
  std::string buffer_;
};

// The names of the book's contacts, in the active order, that hold a character code page 1251
// cannot write; the cursor ends past the last contact.
std::vector<std::string> CsvUnwritableNames(TBook& book);
