/*
 * Implements the contact field classes: a text field ordered by the user's collation in code page
 * 1251 or UTF-8 storage, and a birthday field whose texts follow the current language's date
 * settings, with birthdays without a year tried before full dates. Each class descriptor is built
 * once, on first use, and names its registered ancestor.
 */
#include "bkSource/BookFields.h"

#include <cstring>
#include <memory>

#include "LocalDb/UErrors.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UserCollation.h"
#include "bkSource/YearlessBirthday.h"

namespace {

// A stored text ends at its first zero byte, or fills the whole image when it has none.
std::size_t TextLength(const std::uint8_t* image, int size) {
  const void* zero = std::memchr(image, 0, static_cast<std::size_t>(size));
  return zero == nullptr ? static_cast<std::size_t>(size)
                         : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - image);
}

// The yearless form is tried first; when neither reader accepts the text, EGeneral names the
// calling operation and the text.
TDateTime ParseBirthday(const std::string& text, const char* operation) {
  TDateTime value = 0;
  if (!TryReadYearlessBirthday(text, CurrentFormat(), value) &&
      !TryStrToDateTime(text, CurrentFormat(), value)) {
    throw EGeneral(std::string("TShowDateTimeField.") + operation + " convert error:" + text);
  }
  return value;
}

}  // namespace

const TFieldClass& TCompareStringField::StaticClass() {
  static const TFieldClass fieldClass{"TCompareStringField", 2, &TStringField::StaticClass(),
                                      [](int size) {
                                        return std::unique_ptr<TField>(new TCompareStringField(size));
                                      }};
  return fieldClass;
}

// This descriptor is given a byte size, so it divides by BytesPerCharacter to get characters back;
// with four bytes per character, 160 bytes give a 40-character field.
const TFieldClass& TCompareStringField::WideClass() {
  static const TFieldClass fieldClass{
      "TCompareWideStringField", 7, &TWideStringField::StaticClass(), [](int size) {
        auto field =
            std::make_unique<TCompareStringField>(size / TWideStringField::BytesPerCharacter);
        field->SetEncoding(TTextEncoding::Utf8);
        return std::unique_ptr<TField>(std::move(field));
      }};
  return fieldClass;
}

// The same character count is kept in both encodings: characters_ bytes for code page 1251, four
// times as many for UTF-8.
void TCompareStringField::SetEncoding(TTextEncoding encoding) {
  if (encoding == TTextEncoding::Utf8) {
    SetStorage(WideClass(), characters_ * TWideStringField::BytesPerCharacter, encoding);
  } else {
    SetStorage(StaticClass(), characters_, encoding);
  }
}

// Only the text before the terminating zero is compared, by the collation that matches the
// encoding.
int TCompareStringField::CompareData(const std::uint8_t* a, const std::uint8_t* b) const {
  const std::size_t lengthA = TextLength(a, Size());
  const std::size_t lengthB = TextLength(b, Size());
  return Encoding() == TTextEncoding::Utf8 ? CompareUserCollationUtf8(a, lengthA, b, lengthB)
                                           : CompareUserCollation(a, lengthA, b, lengthB);
}

bool TCompareStringField::SortKey(const std::uint8_t* image, std::string& key) const {
  const std::size_t length = TextLength(image, Size());
  if (Encoding() == TTextEncoding::Utf8) {
    AppendUserSortKeyUtf8(image, length, key);
  } else {
    AppendUserSortKey(image, length, key);
  }
  return true;
}

const TFieldClass& TShowDateTimeField::StaticClass() {
  static const TFieldClass fieldClass{"TShowDateTimeField", 4, &TDateTimeField::StaticClass(),
                                      [](int) { return std::unique_ptr<TField>(new TShowDateTimeField()); }};
  return fieldClass;
}

std::string TShowDateTimeField::GetAsString() const { return BirthdayText(AsDateTime()); }

// An empty text stores 0, which BirthdayText shows as no date.
void TShowDateTimeField::SetAsString(const std::string& text) {
  CheckEditable();
  SetAsDateTime(text.empty() ? 0 : ParseBirthday(text, "SetAsString"));
}

void TShowDateTimeField::SetFromString(const std::string& text, std::uint8_t* destination) const {
  WriteImage(ParseBirthday(text, "SetFromString"), destination);
}

std::string TShowDateTimeField::DataToString(const std::uint8_t* source) const {
  return BirthdayText(ReadImage(source));
}

std::string BirthdayText(TDateTime date) {
  if (date == 0) return {};
  return IsYearlessBirthday(date)
             ? YearlessBirthdayText(date, CurrentFormat())
             : FormatDateTime(CurrentFormat().ShortDateFormat, date, CurrentFormat());
}

// Uses TryStrToDate, where the setters use TryStrToDateTime, so no time part is read.
bool TryReadBirthday(const std::string& text, TDateTime& date) {
  return TryReadYearlessBirthday(text, CurrentFormat(), date) ||
         TryStrToDate(text, CurrentFormat(), date);
}
