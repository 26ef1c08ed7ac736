#pragma once
// The texts of the backup copies: the restore command and its dialog, its outcome in the status
// bar, and the reasons a restore is refused.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TBackupTexts {
  std::string ActRestoreCaption;
  std::string ActRestoreHint;
  std::string RestoreTitle;
  std::string RestoreIntro;
  std::string NoCopies;
  std::string RestoreButton;
  std::string RestoreButtonHint;
  std::string CancelButton;
  std::string CancelButtonHint;
  // A copy in the list: its date, then ContactCount and the number, or Unreadable.
  std::string ContactCount;
  std::string Unreadable;
  // The status bar after a restore: Restored, the copy's date, KeptAs, the name of the copy
  // that keeps the list as it was.
  std::string Restored;
  std::string KeptAs;
  // A refused restore: NotRestored followed by one of the reasons.
  std::string NotRestored;
  std::string NoSuchCopy;
  std::string CopyUnreadable;
  std::string KeepFailed;
  std::string ReplaceFailed;
};

extern const TLanguageTexts<TBackupTexts> BackupTexts;
