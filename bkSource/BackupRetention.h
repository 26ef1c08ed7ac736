#pragma once
// Which dated copies of the contact book are kept in "Hist" as they age.
//
// Every copy of the last KeepDays days (today counting as the first) is kept. Of the older ones,
// the newest copy of each calendar month is kept: of every month when KeepMonths is 0, else of
// the KeepMonths newest such months. The newest copy of all is always kept. The rest go.
//
// The rule is read from "book.cfg", section Backups, as decimal numbers a user can write by hand:
//   KeepDays    days whose every copy stays; missing, empty, not a number or below 1 reads 30
//   KeepMonths  months that keep one copy each; missing, empty, not a number or 0 reads "all"

#include <string>
#include <vector>

#include "LocalDb/UDateTime.h"

class TCfgOptions;

struct TBackupRetention {
  static constexpr int DefaultKeepDays = 30;
  int KeepDays = DefaultKeepDays;
  int KeepMonths = 0;  // 0: every month
};

// The rule stored in the settings, with the defaults above for what is missing or unreadable.
TBackupRetention ReadBackupRetention(TCfgOptions& settings);

struct TDatedCopy {
  std::string Name;
  TDateTime Date = 0;  // the day, and the time of day where the name gives one
};

// The names of the copies the rule lets go on that day, in no particular order.
std::vector<std::string> CopiesBeyondRetention(std::vector<TDatedCopy> copies,
                                               const TBackupRetention& rule, TDateTime today);
