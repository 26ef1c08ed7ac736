/*
 * Decides which dated backup copies to delete. ReadBackupRetention reads the day and month limits
 * from the Backups section and keeps the defaults for unreadable or out-of-range values.
 * CopiesBeyondRetention keeps every copy within the day window and the newest copy of each older
 * month up to the month limit, and returns the names of the rest.
 */
#include "bkSource/BackupRetention.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "Tools/CfgFile/BaseOptions.h"
#include "Tools/CfgFile/CfgParams.h"

namespace {

// A whole decimal number, blanks around it allowed; nothing for anything else.
std::optional<int> ReadDecimal(const std::string& text) {
  const std::string trimmed = TrimBlanks(text);
  int value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
  // An empty text fails here as well, and trailing characters such as in "7d" leave stop short of
  // end.
  if (trimmed.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int MonthNumber(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  // Months are counted from year zero, so a December and the following January are consecutive
  // numbers.
  return year * 12 + month - 1;
}

}  // namespace

TBackupRetention ReadBackupRetention(TCfgOptions& settings) {
  TBackupRetention rule;
  TStringParam keepDays(&settings, "KeepDays", "Backups");
  TStringParam keepMonths(&settings, "KeepMonths", "Backups");
  const std::optional<int> days = ReadDecimal(keepDays.Value());
  if (days && *days >= 1) rule.KeepDays = *days;
  const std::optional<int> months = ReadDecimal(keepMonths.Value());
  if (months && *months >= 0) rule.KeepMonths = *months;
  return rule;
}

std::vector<std::string> CopiesBeyondRetention(std::vector<TDatedCopy> copies,
                                               const TBackupRetention& rule, TDateTime today) {
  std::sort(copies.begin(), copies.end(),
            [](const TDatedCopy& a, const TDatedCopy& b) { return a.Date > b.Date; });
  // With today on day 10 and KeepDays 3, the first kept day is 8, so copies from days 8 to 10
  // stay.
  const TDateTime firstKeptDay = std::floor(today) - (rule.KeepDays - 1);
  std::set<int> monthsKept;
  std::vector<std::string> beyond;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const TDatedCopy& copy = copies[i];
    if (std::floor(copy.Date) >= firstKeptDay) continue;
    // Newest first, so the first copy met of a month is that month's newest.
    const int month = MonthNumber(copy.Date);
    const bool monthHasOne = monthsKept.contains(month);
    // A KeepMonths of 0 puts no limit on the months kept.
    const bool roomForMonth =
        rule.KeepMonths == 0 || static_cast<int>(monthsKept.size()) < rule.KeepMonths;
    // The newest copy is kept even when it is older than the day window, so at least one copy
    // survives.
    if (i == 0 || (!monthHasOne && roomForMonth)) {
      monthsKept.insert(month);
      continue;
    }
    beyond.push_back(copy.Name);
  }
  return beyond;
}
