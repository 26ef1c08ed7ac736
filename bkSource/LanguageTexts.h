#pragma once
// Text tables of the features that came after the contact list's own record of texts.
//
// Each feature keeps its user-visible texts in a struct of its own (for example TUndoTexts in
// UndoTexts.h) with one constant per language, in the order of LanguageTags: Russian,
// Ukrainian, English. The tables are filled with designated initialisers, so a language that
// leaves an entry out fails the build (missing-field-initializers with warnings as errors),
// and they switch with the record of TextConst.h because they read the language SelectLanguage
// made current.

#include <array>

#include "Shared/Names.h"
#include "bkSource/TextIntface.h"

template <class TTexts>
using TLanguageTexts = std::array<TTexts, LanguageCount>;

// The current language's entry of a feature's table.
template <class TTexts>
const TTexts& CurrentOf(const TLanguageTexts<TTexts>& table) {
  return table[static_cast<std::size_t>(CurrentLanguage())];
}
