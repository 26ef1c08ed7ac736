#pragma once
// A file read from its start to its end in pieces, for readers that hold only the part they are
// working on. Nothing here throws: a failure leaves the reason as an errno value in Error, and
// the caller words it for its user.

#include <cstddef>
#include <cstdint>
#include <string>

class TInputFile {
public:
  // Opens the file for reading; IsOpen tells whether that worked (a folder opens, and fails
  // only at its first Read).
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  // The errno value of the failed open or the last failed read; 0 when nothing failed.
  int Error() const { return error_; }
  // Reads at most size bytes into buffer and returns how many came: fewer near the end, 0 at
  // the end, -1 on failure. A read interrupted by a signal is tried again.
  std::int64_t Read(void* buffer, std::size_t size);
  // Appends the rest of the file to bytes; false when a read fails on the way.
  bool ReadAll(std::string& bytes);

private:
  int descriptor_ = -1;
  int error_ = 0;
};
