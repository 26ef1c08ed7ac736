#pragma once
// The field classes that make contact data behave as users expect:
// - TCompareStringField: a text field ordered by the user's language, ignoring letter case
//   (names and notes). Its size is given in characters; it stores code page 1251 as a string
//   field of that size, or, in a Unicode book, any text as a wide string field of four times
//   that size (class TCompareWideStringField);
// - TShowDateTimeField: a date-time field whose every text, read or written, follows the
//   current program language's date settings (the birthday), a birthday without a year
//   included (YearlessBirthday.h).
// None is registered: each passes the registry test through its registered ancestor, and a
// file opened without a field set gives it as its plain ancestor.

#include "LocalDb/UBaseFld.h"

class TCompareStringField : public TStringField {
public:
  static const TFieldClass& StaticClass();
  static const TFieldClass& WideClass();
  explicit TCompareStringField(int characters)
      : TStringField(StaticClass(), characters), characters_(characters) {}

  // While no table has the field open: its storage becomes the encoding's (see above), and its
  // value empty.
  void SetEncoding(TTextEncoding encoding);

  int CompareData(const std::uint8_t* a, const std::uint8_t* b) const override;
  bool SortKey(const std::uint8_t* image, std::string& key) const override;

private:
  int characters_;
};

class TShowDateTimeField : public TDateTimeField {
public:
  static const TFieldClass& StaticClass();
  TShowDateTimeField() : TDateTimeField(StaticClass()) {}

  // The date alone in the language's short date pattern; empty for no date.
  std::string GetAsString() const override;
  // Day, month and optional year (two digits: this century; none: this year), optionally a time;
  // or a birthday without a year, "15.04.----".
  void SetAsString(const std::string& text) override;
  void SetFromString(const std::string& text, std::uint8_t* destination) const override;
  std::string DataToString(const std::uint8_t* source) const override;
};

// The birthday's text under the current language's settings: the short date, "15.04.----" for a
// birthday without a year, empty for no date (0).
std::string BirthdayText(TDateTime date);
// The birthday text under the current language's settings, without a time; false when the text
// is not a date.
bool TryReadBirthday(const std::string& text, TDateTime& date);
