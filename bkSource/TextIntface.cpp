/*
 * Holds the chosen language's texts, date settings and scrambled addresses in one function-local
 * static state. SelectLanguage fills it by copying from the per-language records. The readers hand
 * out references into that state, so a later switch changes what those references read. Before the
 * first switch the state is explicitly empty and Language is -1, which CurrentLanguage asserts
 * against.
 */
#include "bkSource/TextIntface.h"

#include <array>

#include "LocalDb/UErrors.h"
#include "Shared/Names.h"

namespace {

struct TLanguageState {
  // -1 means no language has been selected yet.
  int Language = -1;
  TTextRecord Texts;
  TFormatSettings Format;
  std::vector<std::uint8_t> ProductPage;
  std::vector<std::uint8_t> DesignerPage;
};

// Empty until the first SelectLanguage: no language is current before start-up picks one.
TFormatSettings EmptyFormat() {
  TFormatSettings format;
  format.DateSeparator = '\0';
  format.TimeSeparator = '\0';
  format.ShortDateFormat.clear();
  format.LongTimeFormat.clear();
  format.LongMonthNames = {};
  format.ShortMonthNames = {};
  return format;
}

TLanguageState& State() {
  static TLanguageState state = [] {
    TLanguageState empty;
    // Overrides the record's default ';' with '\0', so no language's value shows before selection.
    empty.Texts.CsvSeparator = '\0';
    empty.Format = EmptyFormat();
    return empty;
  }();
  return state;
}

}  // namespace

const TTextRecord& CurrentTexts() { return State().Texts; }
const TFormatSettings& CurrentFormat() { return State().Format; }
const std::vector<std::uint8_t>& CurrentProductPageAddress() { return State().ProductPage; }
const std::vector<std::uint8_t>& CurrentDesignerPageAddress() { return State().DesignerPage; }

int CurrentLanguage() {
  Assert(State().Language >= 0, "No language is selected yet", "bkSource/TextIntface");
  return State().Language;
}

void SelectLanguage(int language) {
  Assert(language >= 0 && language < LanguageCount, "Language index must be 0, 1 or 2",
         "bkSource/TextIntface");
  using TTextsOf = const TTextRecord& (*)();
  using TFormatOf = const TFormatSettings& (*)();
  // The position in each array is the language index: 0 Russian, 1 Ukrainian, 2 English.
  static constexpr std::array<TTextsOf, LanguageCount> texts = {TextRus, TextUkr, TextEng};
  static constexpr std::array<TFormatOf, LanguageCount> formats = {FormatRus, FormatUkr,
                                                                  FormatEng};
  TLanguageState& state = State();
  state.Language = language;
  // Copies the whole record, so references already taken from CurrentTexts now read the new
  // language.
  state.Texts = texts[language]();
  state.Format = formats[language]();
  const auto productPage = ProductPageAddresses[language];
  state.ProductPage.assign(productPage.begin(), productPage.end());
  // The designer page is the same for every language, but it is still copied on each switch.
  state.DesignerPage.assign(DesignerPageAddress.begin(), DesignerPageAddress.end());
}

std::string FormatDateTimeLong(TDateTime value) {
  return FormatDateTime(" dd mmmm yyyy, hh:nn:ss ", value, CurrentFormat());
}

std::string FormatDateLong(TDateTime value) {
  return FormatDateTime("dd mmmm yyyy", value, CurrentFormat());
}
