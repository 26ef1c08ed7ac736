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

TReplacementFile::TReplacementFile(std::string target) : target_(std::move(target)) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
    temporary_ = TemporaryName(target_, random());
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && errno != EEXIST) break;
  }
  if (descriptor_ < 0) {
    error_ = errno;
    temporary_.clear();
  }
}

TReplacementFile::~TReplacementFile() { Discard(); }

bool TReplacementFile::TakeTargetMode() {
  struct stat older {};
  if (::stat(target_.c_str(), &older) != 0) return true;
  if (::fchmod(descriptor_, older.st_mode & 07777) == 0) return true;
  error_ = errno;  // the file stays: the caller decides whether it may go on without the mode
  return false;
}

bool TReplacementFile::Write(const void* bytes, std::size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  std::size_t written = 0;
  while (written < count) {
    const ssize_t done = ::write(descriptor_, next + written, count - written);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;  // no progress and no reason: never taken for success
    if (done <= 0) return Failed();
    written += static_cast<std::size_t>(done);
  }
  return true;
}

bool TReplacementFile::Commit() {
  if (::fsync(descriptor_) != 0) return Failed();
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0)
    return Failed();
  temporary_.clear();
  FlushFolderOf(target_);
  return true;
}

bool TReplacementFile::Failed() {
  error_ = errno;
  Discard();
  return false;
}

void TReplacementFile::Discard() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}
