#pragma once
// bookctl's sync: one two-way sync of the book with a contacts server (Sync/SyncRun.h).

#include <string>

class TBook;

struct TSyncOptions {
  std::string Url;
  std::string User;
  std::string PasswordFile;  // its first line is the password
  bool Insecure = false;
};

// Syncs the open book; the summary line. Fails with the message for the user (ESyncError, or
// EGeneral for the book and the password file).
std::string RunSyncCommand(TBook& book, const TSyncOptions& options);
