#pragma once
// The import's reading of a contact file, chosen by what the file holds rather than by its name:
// a vCard file (VCardReader.h) or this program's CSV (CsvImport.h).

#include <memory>
#include <string>

#include "bkSource/CsvImport.h"

// Fails, with the import's error text and the path, when the file cannot be read.
std::unique_ptr<TContactSource> OpenContactFile(const std::string& path);
