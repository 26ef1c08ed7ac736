#pragma once
// The import of a CSV file's contacts, shared by the import job and bookctl: what a line is,
// what is counted, and when the import stops. The callers decide how a contact is added and
// what the user is told of a line that was not.
//
// Header lines of any language and lines that are blank after trimming are passed over. Every
// other line either adds a contact or is refused: a line the reader could not read as it stands
// (TCsvReader: a NUL, damaged bytes, too long) is refused without being split, any other line is
// refused when the add step refuses its contact. For a refused line the caller's answer counts it
// missed and goes on, or stops the import there (that line then counts neither way).

#include <functional>

#include "bkSource/BookData.h"
#include "bkSource/CsvReader.h"

struct TCsvImportCounts {
  int Added = 0;
  int Missed = 0;
  bool Interrupted = false;
};

struct TCsvImportSteps {
  // False when the book refuses the contact.
  std::function<bool(const TContactTexts& contact)> Add;
  // True to go on after the line, false to stop.
  std::function<bool(const TCsvLine& line)> Refused;
};

// Reads the rest of the file; failures of the reader and of the steps reach the caller.
TCsvImportCounts ImportCsvLines(TCsvReader& reader, const TCsvImportSteps& steps);
