#pragma once
// The file layer over POSIX: open plus flock(LOCK_EX | LOCK_NB) for exclusivity (the lock goes
// with the open file description, so a second open in the same process is refused too, and it
// vanishes when the process dies), fdatasync for Sync.
//
// A new file, a created one or a copy, is made under a temporary name in the same folder,
// written, flushed and locked there, and only then linked to its name, which fails when a file of
// that name exists. Whoever finds the name finds a whole file that its creator already holds.

#include <functional>

#include "LocalDb/UFileSystem.h"

// The steps of making a new file, in their order.
enum class TCreationStep { TemporaryMade, ContentWritten, ContentFlushed, Locked, Placed, FolderFlushed };

class TPosixFileSystem : public TFileSystem {
public:
  // afterStep, when given, runs after each step of making a new file: the seam through which
  // tests hold a creation at any step while other processes race it.
  explicit TPosixFileSystem(std::function<void(TCreationStep)> afterStep = {});

  bool FileExists(const std::string& path) override;
  std::unique_ptr<TFileHandle> OpenExclusive(const std::string& path) override;
  std::unique_ptr<TFileHandle> OpenShared(const std::string& path) override;
  std::unique_ptr<TFileHandle> CreateExclusive(const std::string& path, bool overwrite,
                                               const std::vector<std::uint8_t>& content) override;
  std::optional<std::time_t> LastChange(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  bool CopyNew(const std::string& source, const std::string& target) override;
  bool RemoveFile(const std::string& path) override;
  std::vector<std::string> ListFolder(const std::string& path) override;
  bool Replace(const std::string& source, const std::string& target) override;

private:
  // Writes a new file's content into the handle; false when a write fails.
  using TContentWriter = std::function<bool(TFileHandle&)>;

  std::unique_ptr<TFileHandle> CreateNew(const std::string& path, const TContentWriter& writeContent);
  std::unique_ptr<TFileHandle> Overwrite(const std::string& path, const std::vector<std::uint8_t>& content);
  void Reached(TCreationStep step) const;

  std::function<void(TCreationStep)> afterStep_;
};
