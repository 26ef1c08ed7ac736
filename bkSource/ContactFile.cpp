#include "bkSource/ContactFile.h"

#include "bkSource/VCardReader.h"

std::unique_ptr<TContactSource> OpenContactFile(const std::string& path) {
  // One reader for the look and the import, so that a pipe is read once.
  auto reader = std::make_unique<TCsvReader>(path);
  if (StartsAsVCard(*reader)) return std::make_unique<TVCardSource>(std::move(reader));
  return CsvContactSource(std::move(reader));
}
