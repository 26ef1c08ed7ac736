#include "bkSource/CsvWriter.h"

#include "LocalDb/UErrors.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TCsvWriter::TCsvWriter(const std::string& path, TCsvEncoding encoding)
    : path_(path), encoding_(encoding), file_(path) {
  if (!file_.IsOpen()) Fail();
  if (encoding_ == TCsvEncoding::Utf8) buffer_ = kUtf8ByteOrderMark;
  WriteLine(CurrentTexts().CsvHeader);
}

void TCsvWriter::WriteContact(const TContactTexts& contact) { WriteLine(CsvJoinLine(contact)); }

void TCsvWriter::WriteLine(const std::string& line) {
  buffer_ += CsvFileLine(line, encoding_);
  if (buffer_.size() >= kBufferBytes) WriteBuffer();
}

void TCsvWriter::WriteBuffer() {
  if (!file_.Write(buffer_.data(), buffer_.size())) Fail();
  buffer_.clear();
}

void TCsvWriter::Commit() {
  WriteBuffer();
  // Replacing a file keeps who may read it. Best effort: a file that cannot take the older one's
  // mode is still the export.
  (void)file_.TakeTargetMode();
  if (!file_.Commit()) Fail();
}

void TCsvWriter::Fail() { throw EGeneral(CurrentTexts().ExportError + ": " + path_); }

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
