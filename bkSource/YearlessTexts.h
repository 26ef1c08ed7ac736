#pragma once
// The texts of the edit dialog's choice of a birthday without a year.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TYearlessTexts {
  std::string NoYearCaption;  // the check box under the birthday
  std::string NoYearHint;
};

extern const TLanguageTexts<TYearlessTexts> YearlessTexts;
