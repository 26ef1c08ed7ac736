/*
 * Builds the settings store over the given path and sets its three keys through SetWhenDifferent.
 */
#include "installer/LangCfg.h"

#include "Shared/Names.h"

namespace Setup {

TLangOptions::TLangOptions(const std::string& path)
    : TCfgOptions(path),
      TestDate(this, "TestDate", "Updates"),
      LastVersion(this, "LastVersion", "Updates"),
      ProgLang(this, "ProgLang", "Language") {}

namespace {

void SetWhenDifferent(TStringParam& param, const std::string& value) {
  const std::string wanted = TrimBlanks(value);
  // Comparing first leaves an unchanged key unwritten.
  if (param.Value() != wanted) param.SetValue(wanted);
}

}  // namespace

void WriteLanguageConfig(const std::string& path, int language) {
  TLangOptions options(path);
  SetWhenDifferent(options.TestDate, "");
  SetWhenDifferent(options.LastVersion, "");
  // A language outside 0 to LanguageCount-1, such as -1, falls back to LangEnglish before
  // LanguageTags is indexed.
  const int index = language >= 0 && language < LanguageCount ? language : LangEnglish;
  SetWhenDifferent(options.ProgLang, std::string(LanguageTags[index]));
}

}  // namespace Setup
