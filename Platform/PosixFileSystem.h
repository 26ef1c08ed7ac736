#pragma once
// The file layer over POSIX: open plus flock(LOCK_EX | LOCK_NB) for exclusivity (the lock goes
// with the open file description, so a second open in the same process is refused too, and it
// vanishes when the process dies), fdatasync for Sync.
//
// A new file is made under a temporary name in the same folder, written, flushed and locked
// there, and only then linked to its name, which fails when a file of that name exists. Whoever
// finds the name finds a whole file that its creator already holds.

#include <functional>

#include "UFileSystem.h"

// The steps of making a new file, in their order.
enum class TCreationStep { TemporaryMade, ContentWritten, ContentFlushed, Locked, Placed, FolderFlushed };

class TPosixFileSystem : public TFileSystem {
public:
  // afterStep, when given, runs after each step of making a new file: the seam through which
  // tests hold a creation at any step while other processes race it.
  explicit TPosixFileSystem(std::function<void(TCreationStep)> afterStep = {});

  bool FileExists(const std::string& path) override;
  std::unique_ptr<TFileHandle> OpenExclusive(const std::string& path) override;
  std::unique_ptr<TFileHandle> CreateExclusive(const std::string& path, bool overwrite,
                                               const std::vector<std::uint8_t>& content) override;

private:
  std::unique_ptr<TFileHandle> CreateNew(const std::string& path, const std::vector<std::uint8_t>& content);
  std::unique_ptr<TFileHandle> Overwrite(const std::string& path, const std::vector<std::uint8_t>& content);
  void Reached(TCreationStep step) const;

  std::function<void(TCreationStep)> afterStep_;
};
