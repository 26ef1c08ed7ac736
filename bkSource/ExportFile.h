#pragma once
// A file an export writes, buffered, that replaces an older file of its name only once it is
// complete and on the disk (Platform/ReplacementFile.h). Until Commit an older file stays as it
// was; a file that fails or is dropped uncommitted is removed. Every failure is raised with the
// export's error text and the path.

#include <string>
#include <string_view>

#include "Platform/ReplacementFile.h"

class TExportFile {
public:
  explicit TExportFile(const std::string& path);

  void Write(std::string_view bytes);
  // The target now holds the complete file; an older one's permissions carry over.
  void Commit();

private:
  void WriteBuffer();
  [[noreturn]] void Fail();

  std::string path_;
  TReplacementFile file_;
  std::string buffer_;
};
