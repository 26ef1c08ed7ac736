/*
 * Writes the book's contacts as vCards through a TExportFile, which takes each card through Write
 * and replaces the target only on Commit. WriteVCardFile builds the writer with the book's
 * identity, walks the table from First to Eof, and passes each contact with its key and extras.
 * Each card's UID therefore comes from VCardContactUid.
 */
#include "bkSource/VCardWriter.h"

#include <filesystem>
#include <utility>

TVCardWriter::TVCardWriter(const std::string& path, TVCardVersion version, std::string bookIdentity)
    : version_(version), bookIdentity_(std::move(bookIdentity)), file_(path) {}

void TVCardWriter::WriteContact(const TContactTexts& contact, std::int32_t key,
                                const TContactExtras* extras) {
  // Without extras an empty set is passed, so the card holds only the contact's fields and a UID
  // made from the identity and the key.
  file_.Write(VCardCard(contact, VCardContactUid(extras, bookIdentity_, key), version_,
                        extras ? *extras : TContactExtras{}));
}

void TVCardWriter::Commit() { file_.Commit(); }

std::string VCardBookIdentity(const TBook& book) {
  std::error_code error;
  // The error_code overloads are used, so a path that cannot be resolved does not throw.
  const std::filesystem::path path = std::filesystem::absolute(book.DataFilePath(), error);
  return std::filesystem::weakly_canonical(path, error).string();
}

std::string VCardUidOf(const TBook& book, std::int32_t key) {
  return VCardContactUid(book.Extras().Find(key), VCardBookIdentity(book), key);
}

void WriteVCardFile(TBook& book, const std::string& path, TVCardVersion version) {
  TVCardWriter file(path, version, VCardBookIdentity(book));
  TTableBook& table = book.Table();
  for (table.First(); !table.Eof(); table.Next())
    file.WriteContact(book.CurrentContact(), table.ID.Value(),
                      book.Extras().Find(table.ID.Value()));
  file.Commit();
}
