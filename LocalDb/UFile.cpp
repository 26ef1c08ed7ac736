/*
 * Wraps one file handle from the given file system, checking every call: operations need the file
 * open and setup calls need it closed. Short reads or writes, failed seeks, truncation and sync
 * failures all throw EGeneral. Creation goes through CreateWithContent, which relies on the file
 * system's exclusive create. Open handles the case where another process creates the missing file
 * first, and the read-only flag chooses between shared and exclusive handles.
 */
#include "LocalDb/UFile.h"

#include "LocalDb/UErrors.h"

void TFile::CheckOpen() const {
  if (!IsOpen()) throw EGeneral("Недопустимая операция при закрытом файле");
}

void TFile::CheckClosed() const {
  if (IsOpen()) throw EGeneral("Недопустимая операция при открытом файле");
}

void TFile::SetFileName(const std::string& name) {
  CheckClosed();
  if (name.empty()) throw EGeneral("Пустое имя файла");
  // File names are case-sensitive here, so a name differing only in letter case is another file.
  fileName_ = name;
}

// With origin 0 the result must equal the offset asked for: seeking to 100 must land at 100; any
// other result, or -1, throws.
std::int64_t TFile::Seek(std::int64_t offset, int origin) {
  CheckOpen();
  const std::int64_t result = handle_->Seek(offset, origin);
  if (result < 0 || (origin == 0 && result != offset)) {
    throw EGeneral("Ошибка позиционирования в файле");
  }
  return result;
}

void TFile::Read(void* buffer, std::int64_t count) {
  CheckOpen();
  // A partial read counts as a failure, as does a partial write below.
  if (handle_->Read(buffer, count) != count) throw EGeneral("Ошибка при чтении из файла");
}

void TFile::Write(const void* buffer, std::int64_t count) {
  CheckOpen();
  if (handle_->Write(buffer, count) != count) throw EGeneral("Ошибка записи в файл");
}

void TFile::Truncate() {
  CheckOpen();
  if (!handle_->Truncate()) throw EGeneral("Ошибка записи в файл");
}

void TFile::Flush() {
  CheckOpen();
  if (!handle_->Sync()) throw EGeneral("Ошибка записи в файл");
}

void TFile::CreateFile(bool overwrite) { CreateWithContent(overwrite, {}); }

// The existence check gives the fixed 'file exists' message; CreateExclusive still refuses a file
// another process makes after this check.
void TFile::CreateWithContent(bool overwrite, const std::vector<std::uint8_t>& content) {
  CheckClosed();
  if (readOnly_) throw EGeneral("Невозможно создать файл");
  if (!overwrite && fileSystem_.FileExists(fileName_)) throw EGeneral("Файл существует");
  handle_ = fileSystem_.CreateExclusive(fileName_, overwrite, content);
  if (!handle_) throw EGeneral("Невозможно создать файл");
}

void TFile::SetReadOnly(bool readOnly) {
  CheckClosed();
  readOnly_ = readOnly;
}

// When creation fails, the error is kept only if the file is still missing; if it now exists,
// control falls through to open it.
void TFile::Open(bool createIfMissing) {
  CheckClosed();
  if (!fileSystem_.FileExists(fileName_)) {
    if (!createIfMissing || readOnly_) throw EGeneral("Файл не найден");
    try {
      CreateFile(false);
      return;
    } catch (const EGeneral&) {
      // Another process made the file between our look and our creation: open its file.
      if (!fileSystem_.FileExists(fileName_)) throw;
    }
  }
  // A read-only file gets a shared handle beside other readers; otherwise the handle is exclusive.
  handle_ = readOnly_ ? fileSystem_.OpenShared(fileName_) : fileSystem_.OpenExclusive(fileName_);
  if (!handle_) throw EGeneral("Ошибка открытия файла");
}

void TFile::Close() {
  CheckOpen();
  // Dropping the handle releases the file, so IsOpen turns false.
  handle_.reset();
}
