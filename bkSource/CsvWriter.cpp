/*
 * Writes contacts as CSV lines into a TExportFile: the constructor writes the UTF-8 byte order
 * mark when that encoding is chosen, then the current language's header line. Each later contact
 * line is joined by CsvJoinLine and encoded by CsvFileLine in the same encoding, and Commit hands
 * the finished file to the export file. CsvUnwritableNames checks a book beforehand against code
 * page 1251.
 */
#include "bkSource/CsvWriter.h"

#include "bkSource/CsvFormat.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TCsvWriter::TCsvWriter(const std::string& path, TCsvEncoding encoding)
    : encoding_(encoding), file_(path) {
  // The mark is written raw, ahead of the header, so it is not passed through CsvFileLine's
  // encoding.
  if (encoding_ == TCsvEncoding::Utf8) file_.Write(kUtf8ByteOrderMark);
  WriteLine(CurrentTexts().CsvHeader);
}

void TCsvWriter::WriteContact(const TContactTexts& contact) { WriteLine(CsvJoinLine(contact)); }

void TCsvWriter::WriteLine(const std::string& line) { file_.Write(CsvFileLine(line, encoding_)); }

void TCsvWriter::Commit() { file_.Commit(); }

std::vector<std::string> CsvUnwritableNames(TBook& book) {
  std::vector<std::string> names;
  if (!book.IsUnicode()) return names;  // a code page 1251 book holds nothing else
  TTableBook& table = book.Table();
  for (table.First(); !table.Eof(); table.Next()) {
    const TContactTexts contact = book.CurrentContact();
    if (!FitsCp1251(contact)) names.push_back(contact.Name);
  }
  return names;
}
