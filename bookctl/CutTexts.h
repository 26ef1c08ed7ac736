#pragma once
// What bookctl says when a text given to add or edit is longer than the book's field holds: the
// book keeps its beginning, and the user is told rather than finding the rest gone later.
// "%0:d" is the field's length in characters, filled by FormatIndexed.

#include <string>

#include "bkSource/LanguageTexts.h"

struct TCutTexts {
  std::string NameCut;
  std::string NoteCut;
};

extern const TLanguageTexts<TCutTexts> CutTexts;
