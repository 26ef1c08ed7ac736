#pragma once
// A fresh, empty folder of this process's own for one test, removed with everything in it when
// the object goes. It is made by mkdtemp, so two tests, or two runs of the suite side by side,
// never share one; a folder that cannot be made is a failure of the test, never a shared
// fallback.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempFolder {
public:
  // The folder lies in parent and its name starts with prefix and a dash.
  explicit TTempFolder(const std::string& prefix = "vellumark-test",
                       const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("no temporary folder could be made in " + parent.string());
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of a file named name inside the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};
