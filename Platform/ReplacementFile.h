#pragma once
// A file that takes the place of another only once it is complete and on the disk.
//
// The bytes go to a new file beside the target, under a hidden name of its own
// (".<name>.<number>.part"). Commit flushes it, closes it and renames it over the target in one
// step, so that until then an older file of the target's name stays as it was, and a crash at any
// moment leaves one of the two whole. A file dropped uncommitted, or whose commit failed, is
// removed. Nothing here throws: failures are results, with the errno value in Error.

#include <cstddef>
#include <string>

class TReplacementFile {
public:
  // Creates the new file in the target's folder, mode 0666 as any new file (the user's umask
  // decides); IsOpen tells whether that worked.
  explicit TReplacementFile(std::string target);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  // The errno value of the last failure; 0 when nothing failed.
  int Error() const { return error_; }

  // Gives the new file the permission bits of the file it is to replace, so that a rewrite keeps
  // who may read it. True also when there is no such file yet; on false the new file stays, to
  // be committed or dropped as the caller sees fit.
  bool TakeTargetMode();
  // Writes all count bytes, going on after a short write or an interruption by a signal.
  bool Write(const void* bytes, std::size_t count);
  // Puts the complete file in the target's place; false (and the new file removed) when any
  // step fails. Afterwards the folder's entry is flushed too, as far as the system allows.
  bool Commit();

private:
  bool Failed();
  void Discard();

  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
  int error_ = 0;
};

// True when the file exists and may not be written: nobody has write permission for it (so
// that even the superuser respects a file its owner has made read-only), or this user has not.
bool IsReadOnlyFile(const std::string& path);
