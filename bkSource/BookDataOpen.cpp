/*
 * Opens the contact book at start-up, first taking a dated start copy when asked, then retrying
 * the exclusive open because another process may hold the data file for a moment; the copy is
 * taken before the open, while the book is still closed.
 */
#include "bkSource/BookDataOpen.h"

#include <exception>
#include <thread>

#include "bkSource/BookBackups.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/Options.h"
#include "bkSource/TextIntface.h"


bool OpenContactBook(TBook& book, bool withBackup) {
  if (withBackup && book.DataFileExists()) {
    try {
      // Without loaded options the default retention rule applies.
      const TBackupRetention rule = ProgOptions != nullptr ? ReadBackupRetention(*ProgOptions)
                                                           : TBackupRetention{};
      TBookBackups(book, TBook::HistFolder).TakeStartCopy(rule, Today());
    } catch (const std::exception&) {
      ShowMessageBox(CurrentTexts().BackupError, CurrentTexts().AppTitle, 48, "OK", "");
    }
  }
  return TryOpenContactBook(book, !withBackup);
}

bool TryOpenContactBook(TBook& book, bool quiet) {
  const TRunMode mode = quiet ? TRunMode::ReminderStart : TRunMode::NormalStart;
  // With up to 100 tries, the pauses add up to about 2 s in a normal start and 5 s in a quiet one.
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    try {
      book.Open(true);
      return true;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(OpenRetryDelays[static_cast<std::size_t>(mode)]);
    }
  }
  if (!quiet) ShowMessageBox(CurrentTexts().OpenDataError, CurrentTexts().AppTitle, 16, "OK", "");
  return false;
}
