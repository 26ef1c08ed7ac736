#pragma once
// The import's reading of a contact file, chosen by what the file holds rather than by its name:
// a vCard file (VCardReader.h), another program's contact CSV (ForeignCsv.h) or this program's
// CSV (CsvImport.h). A file whose first line that is not blank is comma-separated but neither
// this program's header nor a known one is of another kind (a bank statement, say): it is
// refused whole, so that nothing of it is imported as contacts; so is a file whose first line
// that is not blank holds a NUL byte, which no text file does.

#include <memory>
#include <string>

#include "LocalDb/UErrors.h"
#include "bkSource/CsvImport.h"

// Raised for a file of another kind; what() is the message of the current language.
class ENotContactsFile : public EGeneral {
public:
  using EGeneral::EGeneral;
};

// Fails, with the import's error text and the path, when the file cannot be read, and with
// ENotContactsFile for a file of another kind.
std::unique_ptr<TContactSource> OpenContactFile(const std::string& path);
