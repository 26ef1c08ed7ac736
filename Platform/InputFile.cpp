/*
 * Wraps a read-only descriptor opened close-on-exec and records errno at each failure for Error to
 * report.
 */
#include "Platform/InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TInputFile::TInputFile(const std::string& path) {
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) error_ = errno;
}

TInputFile::~TInputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::int64_t TInputFile::Read(void* buffer, std::size_t size) {
  if (descriptor_ < 0) return -1;
  ssize_t count = 0;
  do {
    count = ::read(descriptor_, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) error_ = errno;
  return count;
}

bool TInputFile::ReadAll(std::string& bytes) {
  char buffer[4096];
  // The loop stops at the 0 that marks the end of the file. Bytes appended before a failure stay
  // in the string.
  for (std::int64_t count; (count = Read(buffer, sizeof buffer)) != 0;) {
    if (count < 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}
