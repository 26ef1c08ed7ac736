#pragma once
// The texts of the sync with a contacts server: its failures as the user reads them, its
// summary and the name of a conflict copy. "%0:s" and the like are filled by FormatIndexed.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TSyncTexts {
  std::string Unreachable;      // %0:s the address, %1:s the network layer's reason
  std::string TimedOut;         // %0:s the address, %1:d seconds (a no-break space before the unit)
  std::string PasswordRefused;  // %0:s the address
  std::string Refused;          // %0:s the address, %1:d the HTTP status
  std::string Nonsense;         // %0:s the address, %1:s what was wrong
  std::string TooLarge;         // %0:s the address, %1:d kibibytes
  std::string NoAddressBook;    // %0:s the address
  std::string Cancelled;
  std::string ConflictCopy;  // %0:s the contact's name
  // The summary: %0:d..%2:d added, changed, deleted in the book; %3:d..%5:d on the server;
  // %6:d conflicts.
  std::string Summary;
  // The window: the command, the account dialog, the progress (%0:d steps done, %1:d of all).
  std::string ActSyncCaption;
  std::string ActSyncHint;
  std::string AccountTitle;
  std::string AddressLabel;
  std::string UserLabel;
  std::string PasswordLabel;
  std::string NoSecretService;  // why the password is asked each time
  std::string SyncButton;
  std::string CancelButton;
  std::string StepsOfTotal;
};

extern const TLanguageTexts<TSyncTexts> SyncTexts;
