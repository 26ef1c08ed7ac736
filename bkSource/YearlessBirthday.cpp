#include "bkSource/YearlessBirthday.h"

#include <cctype>

namespace {

// The pattern with every run of year letters replaced by the quoted mark.
std::string PatternWithoutYear(const std::string& pattern) {
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool year = std::tolower(static_cast<unsigned char>(pattern[i])) == 'y';
    if (!year) {
      result += pattern[i];
    } else if (i == 0 || std::tolower(static_cast<unsigned char>(pattern[i - 1])) != 'y') {
      result += std::string("\"") + YearlessBirthdayMark + "\"";
    }
  }
  return result;
}

}  // namespace

bool IsYearlessBirthday(TDateTime date) {
  if (date == 0) return false;
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return year == YearlessBirthdayYear;
}

bool TryEncodeYearlessBirthday(int month, int day, TDateTime& date) {
  return TryEncodeDate(YearlessBirthdayYear, month, day, date);
}

std::string YearlessBirthdayText(TDateTime date, const TFormatSettings& settings) {
  return FormatDateTime(PatternWithoutYear(settings.ShortDateFormat), date, settings);
}

bool TryReadYearlessBirthday(const std::string& text, const TFormatSettings& settings,
                             TDateTime& date) {
  // The mark stands where the year's digits would: with the year's digits in its place the text
  // must be a date of the settings, and of that year.
  const std::size_t mark = text.find(YearlessBirthdayMark);
  if (mark == std::string::npos) return false;
  std::string dated = text;
  dated.replace(mark, std::string(YearlessBirthdayMark).size(),
                std::to_string(YearlessBirthdayYear));
  TDateTime read = 0;
  if (!TryStrToDate(dated, settings, read) || !IsYearlessBirthday(read)) return false;
  date = read;
  return true;
}
