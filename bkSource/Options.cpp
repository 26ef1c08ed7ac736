/*
 * Holds the program's one settings object and turns each setting's raw stored number or text into
 * the value the program uses. The constructor binds one parameter to each key and section of the
 * file. The getters apply the defaults, bounds, trimming and signed reading. Every setter goes
 * through StoreNumber or StoreText, which write only when the stored form changes.
 * CreateProgOptions and FreeProgOptions bracket the life of the global ProgOptions.
 */
#include "bkSource/Options.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "LocalDb/UErrors.h"
#include "Shared/Names.h"
#include "Tools/CfgFile/CardinalDate.h"

std::unique_ptr<TProgOptions> ProgOptions;

namespace {

const char* const kUnit = "bkSource/Options";

const int kNameWidthDefault = 130;
const int kColumnWidthDefault = 66;
const int kNarrowestColumn = 10;  // a stored width up to this reads as the default

// Reads the stored unsigned 32-bit number as signed, so a stored 4294967286 reads as -10 and a
// window position left of or above the screen origin comes back as it was written.
int AsSigned(TCardinalParam& param) { return static_cast<std::int32_t>(param.Value()); }

// Numbers are compared in their stored form, so an unchanged value is never written again.
void StoreNumber(TCardinalParam& param, std::uint32_t value) {
  if (param.Value() != value) param.SetValue(value);
}

// The reverse cast: -10 is stored as 4294967286, so StoreNumber compares exactly the form that is
// on file.
void StoreSigned(TCardinalParam& param, int value) {
  StoreNumber(param, static_cast<std::uint32_t>(value));
}

void StoreText(TStringParam& param, const std::string& value) {
  if (param.Value() != value) param.SetValue(value);
}

// The value is read as signed first, so a negative value also falls back: a stored -5 or 10 gives
// the fallback, while 11 stays 11.
int ColumnWidth(TCardinalParam& param, int fallback) {
  const int width = AsSigned(param);
  return width <= kNarrowestColumn ? fallback : width;
}

}  // namespace

// Binds each parameter to its key and section in this file; the initializers follow the members'
// declaration order.
TProgOptions::TProgOptions(const std::string& path, TOpenRetries retries)
    : TCfgOptions(path, retries),
      testDate_(std::make_unique<TCardinalParam>(this, "TestDate", "Updates")),
      lastVersion_(std::make_unique<TStringParam>(this, "LastVersion", "Updates")),
      left_(std::make_unique<TCardinalParam>(this, "Left", "MainForm")),
      top_(std::make_unique<TCardinalParam>(this, "Top", "MainForm")),
      width_(std::make_unique<TCardinalParam>(this, "Width", "MainForm")),
      height_(std::make_unique<TCardinalParam>(this, "Height", "MainForm")),
      nameWidth_(std::make_unique<TCardinalParam>(this, "NameWidth", "Grid")),
      houseWidth_(std::make_unique<TCardinalParam>(this, "HouseWidth", "Grid")),
      workWidth_(std::make_unique<TCardinalParam>(this, "WorkWidth", "Grid")),
      birthWidth_(std::make_unique<TCardinalParam>(this, "BirthWidth", "Grid")),
      upperName_(std::make_unique<TCardinalParam>(this, "UpperName", "Options")),
      notifications_(std::make_unique<TStringParam>(this, "Notifications", "Reminders")),
      progLang_(std::make_unique<TStringParam>(this, "ProgLang", "Language")) {}

// Members are destroyed in reverse order of declaration, the parameters before the store.
TProgOptions::~TProgOptions() = default;

TDateTime TProgOptions::TestDate() {
  // A hand-edited number may stand for no date at all (not a number, or beyond year 9999); it
  // reads as "never checked" so that the monthly check simply runs.
  const TDateTime date = CardinalToDate(testDate_->Value());
  // The upper bound is the start of the day after 9999-12-31, so any time during that last day
  // still counts; isfinite rejects NaN and infinities before the comparisons run.
  const bool valid = std::isfinite(date) && date >= EncodeDate(1, 1, 1) &&
                     date < EncodeDate(9999, 12, 31) + 1;
  return valid ? date : 0;
}

void TProgOptions::SetTestDate(TDateTime value) {
  StoreNumber(*testDate_, DateToCardinal(value));
}

// Blanks are trimmed on both read and write, so " 2.1 " is stored as "2.1" and a padded
// hand-edited value reads the same as a clean one.
std::string TProgOptions::LastVersion() { return TrimBlanks(lastVersion_->Value()); }

void TProgOptions::SetLastVersion(const std::string& value) {
  StoreText(*lastVersion_, TrimBlanks(value));
}

// The window geometry gets no bound or default here: the signed stored value is returned as it is.
int TProgOptions::Left() { return AsSigned(*left_); }
void TProgOptions::SetLeft(int value) { StoreSigned(*left_, value); }
int TProgOptions::Top() { return AsSigned(*top_); }
void TProgOptions::SetTop(int value) { StoreSigned(*top_, value); }
int TProgOptions::Width() { return AsSigned(*width_); }
void TProgOptions::SetWidth(int value) { StoreSigned(*width_, value); }
int TProgOptions::Height() { return AsSigned(*height_); }
void TProgOptions::SetHeight(int value) { StoreSigned(*height_, value); }

int TProgOptions::NameWidth() { return ColumnWidth(*nameWidth_, kNameWidthDefault); }
void TProgOptions::SetNameWidth(int value) { StoreSigned(*nameWidth_, value); }
int TProgOptions::HouseWidth() { return ColumnWidth(*houseWidth_, kColumnWidthDefault); }
void TProgOptions::SetHouseWidth(int value) { StoreSigned(*houseWidth_, value); }
int TProgOptions::WorkWidth() { return ColumnWidth(*workWidth_, kColumnWidthDefault); }
void TProgOptions::SetWorkWidth(int value) { StoreSigned(*workWidth_, value); }
int TProgOptions::BirthWidth() { return ColumnWidth(*birthWidth_, kColumnWidthDefault); }
void TProgOptions::SetBirthWidth(int value) { StoreSigned(*birthWidth_, value); }

// Any non-zero number, for example 2, reads as true; writing stores exactly 1 or 0.
bool TProgOptions::UpperName() { return upperName_->Value() != 0; }
void TProgOptions::SetUpperName(bool value) { StoreNumber(*upperName_, value ? 1 : 0); }

// Only the exact text "0" after trimming turns the reminders off; "00" or "off" leave them on.
bool TProgOptions::NotifyReminders() { return TrimBlanks(notifications_->Value()) != "0"; }

int TProgOptions::ProgLang() {
  const std::string tag = TrimBlanks(progLang_->Value());
  // Only the Russian and Ukrainian tags are looked for, letter case counting; anything else is
  // English.
  if (tag == LanguageTags[LangRussian]) return LangRussian;
  if (tag == LanguageTags[LangUkrainian]) return LangUkrainian;
  return LangEnglish;
}

void TProgOptions::SetProgLang(int index) {
  // Stops before LanguageTags is indexed, for any index outside 0 to LanguageCount - 1.
  Assert(index >= 0 && index < LanguageCount, "Language index out of range", kUnit);
  StoreText(*progLang_, std::string(LanguageTags[index]));
}

// The path is folder joined with book.cfg; an exception from the constructor reaches the caller
// and ProgOptions stays as it was.
void CreateProgOptions(const std::string& folder) {
  ProgOptions = std::make_unique<TProgOptions>(
      (std::filesystem::path(folder) / CfgFileName).string());
}

// Destroys the store together with its parameters; after this ProgOptions is null again.
void FreeProgOptions() { ProgOptions.reset(); }
