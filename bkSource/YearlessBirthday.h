#pragma once
// A birthday whose year is not known: a day and a month, as phones and webmail services keep
// many birthdays. It lives in the birthday field like any date, as that day and month of the
// year 1604, so that the data file keeps its layout and older versions still open it. 1604 is a
// leap year, so 29 February has a place, and it lies before the birth of anyone a contact list
// holds; contacts programs use the same year for "no year".
//
// Its text, shown and typed, is the language's short date pattern with the year written as
// "----": "15.04.----". A date without any year part ("15.04") stays what it always was, a
// day of this year, so a year-less birthday is only ever given on purpose. A date typed with the
// year 1604 is taken as a year-less birthday too.

#include <string>

#include "LocalDb/UDateTime.h"

constexpr int YearlessBirthdayYear = 1604;
// What a year-less birthday shows in place of its year.
constexpr const char* YearlessBirthdayMark = "----";

bool IsYearlessBirthday(TDateTime date);
// False, the date untouched, for a day and month that no year has.
bool TryEncodeYearlessBirthday(int month, int day, TDateTime& date);
// The short date pattern of the settings with the year as "----".
std::string YearlessBirthdayText(TDateTime date, const TFormatSettings& settings);
// Reads the text of YearlessBirthdayText (blanks around it allowed); false for any other text.
bool TryReadYearlessBirthday(const std::string& text, const TFormatSettings& settings,
                             TDateTime& date);
