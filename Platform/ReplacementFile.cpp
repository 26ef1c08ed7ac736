#include "Platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

// A name in the target's folder that no writer of another process picks at the same time.
std::string TemporaryName(const std::filesystem::path& target, unsigned number) {
  const std::string name = "." + target.filename().string() + "." + std::to_string(number) + ".part";
  return (target.parent_path() / name).string();
}

// Makes the new name itself durable; the data is safe either way, so a failure here is moot.
void FlushFolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

TReplacementFile::TReplacementFile(std::string target) : FTarget(std::move(target)) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && FDescriptor < 0; ++attempt) {
    FTemporary = TemporaryName(FTarget, random());
    FDescriptor = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FDescriptor < 0 && errno != EEXIST) break;
  }
  if (FDescriptor < 0) {
    FError = errno;
    FTemporary.clear();
  }
}

TReplacementFile::~TReplacementFile() { Discard(); }

bool TReplacementFile::TakeTargetMode() {
  struct stat older {};
  if (::stat(FTarget.c_str(), &older) != 0) return true;
  if (::fchmod(FDescriptor, older.st_mode & 07777) == 0) return true;
  FError = errno;  // the file stays: the caller decides whether it may go on without the mode
  return false;
}

bool TReplacementFile::Write(const void* bytes, std::size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  std::size_t written = 0;
  while (written < count) {
    const ssize_t done = ::write(FDescriptor, next + written, count - written);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;  // no progress and no reason: never taken for success
    if (done <= 0) return Failed();
    written += static_cast<std::size_t>(done);
  }
  return true;
}

bool TReplacementFile::Commit() {
  if (::fsync(FDescriptor) != 0) return Failed();
  const int descriptor = std::exchange(FDescriptor, -1);
  if (::close(descriptor) != 0 || std::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
    return Failed();
  FTemporary.clear();
  FlushFolderOf(FTarget);
  return true;
}

bool TReplacementFile::Failed() {
  FError = errno;
  Discard();
  return false;
}

void TReplacementFile::Discard() {
  if (FDescriptor >= 0) ::close(std::exchange(FDescriptor, -1));
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  FTemporary.clear();
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}
