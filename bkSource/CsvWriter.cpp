#include "bkSource/CsvWriter.h"

#include "LocalDb/UErrors.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

}  // namespace

TCsvWriter::TCsvWriter(const std::string& path) : path_(path), file_(path) {
  if (!file_.IsOpen()) Fail();
  WriteLine(CurrentTexts().CsvHeader);
}

void TCsvWriter::WriteContact(const TContactTexts& contact) { WriteLine(CsvJoinLine(contact)); }

void TCsvWriter::WriteLine(const std::string& line) {
  buffer_ += CsvFileLine(line);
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
