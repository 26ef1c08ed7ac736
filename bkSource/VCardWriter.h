#pragma once
// Writes a vCard file of contacts (VCardFormat.h), one card per contact, so that a failure never
// costs the file it was to replace: the cards go to a new file beside the target that replaces it
// only on Commit (ExportFile.h).

#include <cstdint>
#include <string>

#include "bkSource/BookData.h"
#include "bkSource/ExportFile.h"
#include "bkSource/VCardFormat.h"

class TVCardWriter {
public:
  // Fails, as every operation here does, with the export's error text and the path. The
  // identity is the book's, as VCardBookIdentity gives it.
  TVCardWriter(const std::string& path, TVCardVersion version, std::string bookIdentity);

  // The contact of that key in the book, with its kept extras.
  void WriteContact(const TContactTexts& contact, std::int32_t key, const TContactExtras* extras);
  void Commit();

private:
  TVCardVersion version_;
  std::string bookIdentity_;
  TExportFile file_;
};

// What tells the book apart from others for the UIDs: its data file's absolute path, with links
// resolved as far as they exist.
std::string VCardBookIdentity(const TBook& book);
// The UID of the book's contact of that key, as its cards carry it (VCardContactUid).
std::string VCardUidOf(const TBook& book, std::int32_t key);
// Writes every contact of the book in its active order; the cursor ends past the last contact.
void WriteVCardFile(TBook& book, const std::string& path, TVCardVersion version);
