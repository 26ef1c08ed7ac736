#include "bkSource/CsvWriter.h"

#include "LocalDb/UErrors.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

}  // namespace

TCsvWriter::TCsvWriter(const std::string& path) : FPath(path), FFile(path) {
  if (!FFile.IsOpen()) Fail();
  WriteLine(CurrentTexts().CsvHeader);
}

void TCsvWriter::WriteContact(const TContactTexts& contact) { WriteLine(CsvJoinLine(contact)); }

void TCsvWriter::WriteLine(const std::string& line) {
  FBuffer += CsvFileLine(line);
  if (FBuffer.size() >= kBufferBytes) WriteBuffer();
}

void TCsvWriter::WriteBuffer() {
  if (!FFile.Write(FBuffer.data(), FBuffer.size())) Fail();
  FBuffer.clear();
}

void TCsvWriter::Commit() {
  WriteBuffer();
  // Replacing a file keeps who may read it. Best effort: a file that cannot take the older one's
  // mode is still the export.
  (void)FFile.TakeTargetMode();
  if (!FFile.Commit()) Fail();
}

void TCsvWriter::Fail() { throw EGeneral(CurrentTexts().ExportError + ": " + FPath); }
