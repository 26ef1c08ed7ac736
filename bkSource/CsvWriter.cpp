#include "CsvWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "CsvFormat.h"
#include "TextIntface.h"
#include "UErrors.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
constexpr int kNameAttempts = 100;

// A name in the target's folder that no export of another process picks at the same time.
std::string TemporaryName(const std::filesystem::path& target, unsigned number) {
  const std::string name = "." + target.filename().string() + "." + std::to_string(number) + ".part";
  return (target.parent_path() / name).string();
}

}  // namespace

TCsvWriter::TCsvWriter(const std::string& path) : FPath(path) {
  CreateTemporary();
  WriteLine(CurrentTexts().CsvHeader);
}

TCsvWriter::~TCsvWriter() { Discard(); }

void TCsvWriter::CreateTemporary() {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && FDescriptor < 0; ++attempt) {
    FTemporary = TemporaryName(FPath, random());
    // 0666 as any new file: the user's umask decides.
    FDescriptor = open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FDescriptor < 0 && errno != EEXIST) break;
  }
  if (FDescriptor < 0) {
    FTemporary.clear();
    Fail();
  }
}

void TCsvWriter::WriteContact(const TContactTexts& contact) { WriteLine(CsvJoinLine(contact)); }

void TCsvWriter::WriteLine(const std::string& line) {
  FBuffer += CsvFileLine(line);
  if (FBuffer.size() >= kBufferBytes) WriteBuffer();
}

void TCsvWriter::WriteBuffer() {
  std::size_t written = 0;
  while (written < FBuffer.size()) {
    const ssize_t count = write(FDescriptor, FBuffer.data() + written, FBuffer.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) Fail();
    written += static_cast<std::size_t>(count);
  }
  FBuffer.clear();
}

void TCsvWriter::Commit() {
  WriteBuffer();
  struct stat older {};
  // Replacing a file keeps who may read it. Best effort: a file that cannot take the older one's
  // mode is still the export.
  if (stat(FPath.c_str(), &older) == 0) (void)fchmod(FDescriptor, older.st_mode & 07777);
  if (fsync(FDescriptor) != 0) Fail();
  const int descriptor = FDescriptor;
  FDescriptor = -1;
  if (close(descriptor) != 0 || std::rename(FTemporary.c_str(), FPath.c_str()) != 0) Fail();
  FTemporary.clear();
}

void TCsvWriter::Discard() {
  if (FDescriptor >= 0) close(FDescriptor);
  FDescriptor = -1;
  if (!FTemporary.empty()) unlink(FTemporary.c_str());
  FTemporary.clear();
}

void TCsvWriter::Fail() {
  Discard();
  throw EGeneral(CurrentTexts().ExportError + ": " + FPath);
}
