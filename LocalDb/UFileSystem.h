#pragma once
// The file layer that the table engine writes its data file through, and that the contact book
// takes its dated copies of that file through.
//
// Files are opened exclusively: while one handle has a file open, every other open of it, from
// this process or another, is refused. Sync returns only when the written data is on the disk.
// The layer is an interface handed to each file at construction, so that a test can give a fake
// and fail or cut any single write (see tests/LocalDb/FaultyFileSystem.h); the program uses the
// POSIX implementation, DefaultFileSystem.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFileHandle {
public:
  virtual ~TFileHandle() = default;
  // Origin 0 = from the start, 1 = from the current offset, 2 = from the end. Returns the new
  // offset, or -1 on failure.
  virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
  // Return the number of bytes moved, which may be fewer than asked, or -1 on failure.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // The file ends at the current offset. False on failure.
  virtual bool Truncate() = 0;
  // Returns when every written byte of the file is on the disk. False on failure.
  virtual bool Sync() = 0;
};

class TFileSystem {
public:
  virtual ~TFileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // Opens an existing file for reading and writing, exclusively. Null when the file is missing,
  // cannot be opened, or is open elsewhere.
  virtual std::unique_ptr<TFileHandle> OpenExclusive(const std::string& path) = 0;
  // Opens an existing file for reading only, beside other readers: a dated copy is read so while
  // the live book stays held. Null when the file is missing, cannot be opened, or is held
  // exclusively elsewhere. Writes through the handle fail.
  virtual std::unique_ptr<TFileHandle> OpenShared(const std::string& path) = 0;
  // Creates the file holding `content`, on the disk, and opens it exclusively. Without overwrite
  // the file appears under its name only whole and already locked, and only where no file
  // exists: no other process can ever see it empty or half written, and of two processes that
  // create it at once one wins and the other is refused. With overwrite an existing file is
  // locked first, then emptied and written. Null on any refusal; an existing file that is open
  // elsewhere is left untouched.
  virtual std::unique_ptr<TFileHandle> CreateExclusive(const std::string& path, bool overwrite,
                                                       const std::vector<std::uint8_t>& content) = 0;

  // When the file's content last changed; nothing when that cannot be read.
  virtual std::optional<std::time_t> LastChange(const std::string& path) = 0;
  // Makes the folder (one level) unless it exists. False when there is no such folder afterwards.
  virtual bool MakeFolder(const std::string& path) = 0;
  // Copies the file at source to target, where no file may exist. As a new file of
  // CreateExclusive, the copy appears under its name only whole and on the disk, and a file of
  // that name is never touched. False on any failure; no copy is left then.
  virtual bool CopyNew(const std::string& source, const std::string& target) = 0;
  // Removes the file. False when it is still there afterwards.
  virtual bool RemoveFile(const std::string& path) = 0;
  // The names (without the folder) of the regular files in the folder, in no particular order;
  // empty when the folder is missing or cannot be read.
  virtual std::vector<std::string> ListFolder(const std::string& path) = 0;
  // Gives the file at source the name target in one step, replacing the file of that name (an
  // open one too: its handles keep the old file), and makes the new name durable before it
  // returns. A reader of target finds the old file or the new one, never a mix. False on
  // failure; both names are then as they were.
  virtual bool Replace(const std::string& source, const std::string& target) = 0;
};

// The operating system's file system, shared by the whole process. The engine declares it and the
// platform layer defines it (Platform/PosixFileSystem.cpp), so that the engine reaches the POSIX
// implementation by linking it, without including it.
TFileSystem& DefaultFileSystem();
