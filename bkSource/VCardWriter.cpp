#include "bkSource/VCardWriter.h"

#include <filesystem>
#include <utility>

TVCardWriter::TVCardWriter(const std::string& path, TVCardVersion version, std::string bookIdentity)
    : version_(version), bookIdentity_(std::move(bookIdentity)), file_(path) {}

void TVCardWriter::WriteContact(const TContactTexts& contact, std::int32_t key) {
  file_.Write(VCardCard(contact, VCardUid(bookIdentity_, key), version_));
}

void TVCardWriter::Commit() { file_.Commit(); }

std::string VCardBookIdentity(const TBook& book) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(book.DataFilePath(), error);
  return std::filesystem::weakly_canonical(path, error).string();
}

void WriteVCardFile(TBook& book, const std::string& path, TVCardVersion version) {
  TVCardWriter file(path, version, VCardBookIdentity(book));
  TTableBook& table = book.Table();
  for (table.First(); !table.Eof(); table.Next())
    file.WriteContact(book.CurrentContact(), table.ID.Value());
  file.Commit();
}
