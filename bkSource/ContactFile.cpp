#include "bkSource/ContactFile.h"

#include "bkSource/CsvFormat.h"
#include "bkSource/ForeignCsv.h"
#include "bkSource/VCardReader.h"
#include "bkSource/VCardTexts.h"

std::unique_ptr<TContactSource> OpenContactFile(const std::string& path) {
  // One reader for the look and the import, so that a pipe is read once.
  auto reader = std::make_unique<TCsvReader>(path);
  if (StartsAsVCard(*reader)) return std::make_unique<TVCardSource>(std::move(reader));
  std::vector<TCsvLine> looked;
  TCsvLine first;
  while (reader->Next(first)) {
    looked.push_back(first);
    if (first.Text.find_first_not_of(" \t") != std::string::npos) break;
  }
  // A NUL in the first line says the file is no text at all (a picture, a program, a
  // spreadsheet's own file): its lines would come in as contacts of garbage.
  if (!looked.empty() && first.HoldsNul)
    throw ENotContactsFile(CurrentOf(VCardTexts).NotContactsFile);
  if (!looked.empty() && first.Readable && !IsCsvHeader(first.Text)) {
    // Another program's header, separated by commas or semicolons; a comma-separated first line
    // that is none is no file of contacts, while this program's own lines hold semicolons.
    if (std::shared_ptr<const TForeignColumns> columns = ForeignCsvColumns(first.Text))
      return ForeignCsvSource(std::move(reader), std::move(columns));  // the header is read
    if (first.Text.find(';') == std::string::npos && first.Text.find(',') != std::string::npos)
      throw ENotContactsFile(CurrentOf(VCardTexts).NotContactsFile);
  }
  for (const TCsvLine& line : looked) reader->GiveBack(line);
  return CsvContactSource(std::move(reader));
}
