#pragma once
// The import of a CSV file's contacts, shared by the import job and bookctl: what a line is,
// what is counted, when contacts reach the disk and when the import stops. The callers decide
// what the user is told of a line that was not imported and of the progress.
//
// Header lines of any language and lines that are blank after trimming are passed over. Every
// other line either adds a contact or is refused: a line the reader could not read as it stands
// (TCsvReader: a NUL, damaged bytes, too long) is refused without being split, any other line is
// refused when the book refuses its contact. For a refused line the caller's answer counts it
// missed and goes on, or stops the import there (that line then counts neither way).
//
// Contacts are added in chunks (ContactBatch.h): each chunk reaches the disk as one durable step.
// Every contact read before the user is asked about a line, before a stop and before a failure
// of the file is committed first, so what the summary counts as added is on the disk. A failed
// commit ends the import: its contacts are not added and are counted as Unwritten.

#include <functional>
#include <memory>
#include <string>

#include "bkSource/BookData.h"
#include "bkSource/ContactBatch.h"
#include "bkSource/CsvReader.h"

enum class TCsvImportFailure { None, Read, Write };

struct TCsvImportCounts {
  int Added = 0;  // on the disk
  int Missed = 0;
  bool Interrupted = false;
  TCsvImportFailure Failure = TCsvImportFailure::None;
  std::string FailureMessage;
  int Unwritten = 0;  // read and accepted, but lost with a failed write
};

struct TCsvImportSteps {
  // True to go on after the line, false to stop.
  std::function<bool(const TCsvLine& line)> Refused;
  // After each line: its number; false to stop. May be left empty.
  std::function<bool(int line)> Progress;
};

// What an import reads, one item at a time: a contact with the line it began on, or a line that
// cannot be read as it stands (Line.Readable false), which is refused unread. Line.Text is what
// the user is shown of a refused item.
struct TImportItem {
  TCsvLine Line;
  TContactTexts Contact;
  TContactExtras Extras;  // what the book has no field for (ContactExtras.h)
};

// A file's contacts in the order the file holds them (vCard, this program's CSV, ...).
class TContactSource {
public:
  virtual ~TContactSource() = default;
  // The next item; false at the end. A read error fails.
  virtual bool Next(TImportItem& item) = 0;
};

// This program's CSV as a source, from where the reader stands.
std::unique_ptr<TContactSource> CsvContactSource(std::unique_ptr<TCsvReader> reader);

// Reads the rest of the source into the book, as ImportCsvLines does a CSV file.
TCsvImportCounts ImportContacts(TContactSource& source, TBook& book, const TCsvImportSteps& steps,
                                TChunkLimits limits = {});

// Reads the rest of the file into the book. A failure of the reader or of a write ends the
// import and is returned in the counts; a failure of a step reaches the caller.
TCsvImportCounts ImportCsvLines(TCsvReader& reader, TBook& book, const TCsvImportSteps& steps,
                                TChunkLimits limits = {});
