#include "bkSource/ExportFile.h"

#include "LocalDb/UErrors.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

}  // namespace

TExportFile::TExportFile(const std::string& path) : path_(path), file_(path) {
  if (!file_.IsOpen()) Fail();
}

void TExportFile::Write(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kBufferBytes) WriteBuffer();
}

void TExportFile::WriteBuffer() {
  if (!file_.Write(buffer_.data(), buffer_.size())) Fail();
  buffer_.clear();
}

void TExportFile::Commit() {
  WriteBuffer();
  // Replacing a file keeps who may read it. Best effort: a file that cannot take the older one's
  // mode is still the export.
  (void)file_.TakeTargetMode();
  if (!file_.Commit()) Fail();
}

void TExportFile::Fail() { throw EGeneral(CurrentTexts().ExportError + ": " + path_); }
