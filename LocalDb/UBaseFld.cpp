/*
 * Implements the scalar field kinds, each keeping its current value in a member and copying it to
 * and from a record image through GetData and SetData. The const methods (CompareData,
 * SetFromVariant, SetFromString, DataToString, SortKey) work only on images the caller supplies,
 * so one field object can serve any record. Each StaticClass builds one static TFieldClass on
 * first call, holding the name, a number, the parent class and a factory taking a size. Integers
 * and Booleans use 4-byte little-endian images, date-times the 8 bytes of the value's bits, and
 * strings zero-padded bytes.
 */
#include "LocalDb/UBaseFld.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"

namespace {

template <typename T>
const T* VariantAs(const TVariant& value, const char* kindName) {
  // Points into the variant itself; a variant holding any other alternative throws, so an integer
  // field given a bool variant fails rather than converting.
  const T* held = std::get_if<T>(&value);
  if (held == nullptr) throw EGeneral(std::string("Тип варианта не является ") + kindName);
  return held;
}

// Decimal integer with an optional sign; blanks around it are allowed.
bool TryParseInt32(const std::string& text, std::int32_t& value) {
  // Only spaces are trimmed; a tab or other blank stays and makes the parse fail.
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars takes no plus sign, so a leading '+' is skipped, but not before '-', where "+-5"
  // would otherwise read as -5. Example: " +42 " gives 42; a lone "+" fails.
  if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // An out-of-range number makes error non-zero, and trailing text leaves stop short of end; both
  // return false.
  return error == std::errc() && stop == end;
}

std::int32_t ParseIntegerText(const std::string& text) {
  std::int32_t value = 0;
  // Empty text gives 0, while text of blanks only is refused.
  if (!text.empty() && !TryParseInt32(text, value)) {
    throw EGeneral("Неверно задано целое число: " + text);
  }
  return value;
}

// Only "true" in any letter case counts; "1", " true" and everything else give false.
bool IsTrueText(const std::string& text) {
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "TRUE";
}

TDateTime ParseDateTimeText(const std::string& text) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, DefaultFormatSettings(), value)) {
    throw EGeneral("Неверно задана дата(время): " + text);
  }
  return value;
}

int Sign(int difference) { return (difference > 0) - (difference < 0); }

// Big-endian bytes, so that byte-wise order is numeric order of the unsigned value.
void AppendBigEndian(std::uint64_t value, int bytes, std::string& key) {
  // Bytes beyond `bytes` are dropped by the char cast. Example: 0x0102 with 4 bytes appends 00 00
  // 01 02.
  for (int i = bytes - 1; i >= 0; --i) key += static_cast<char>(value >> (8 * i));
}

}  // namespace

// --- TIntegerField ---

const TFieldClass& TIntegerField::StaticClass() {
  static const TFieldClass fieldClass{"TIntegerField", 1, &FieldBaseClass(), [](int) {
    return std::unique_ptr<TField>(new TIntegerField());
  }};
  return fieldClass;
}

// The image is rebuilt from value_ on every call; the returned pointer is this field's own buffer.
const std::uint8_t* TIntegerField::GetData() {
  WriteInt32(value_, image_);
  return image_;
}

void TIntegerField::SetData(const std::uint8_t* source) { value_ = ReadInt32(source); }

std::string TIntegerField::GetAsString() const { return std::to_string(value_); }

void TIntegerField::SetAsString(const std::string& text) {
  // Checked before parsing, and value_ is assigned only after a successful parse, so either
  // failure leaves the value as it was.
  CheckEditable();
  value_ = ParseIntegerText(text);
}

int TIntegerField::CompareData(const std::uint8_t* a, const std::uint8_t* b) const {
  const std::int32_t x = ReadInt32(a);
  const std::int32_t y = ReadInt32(b);
  return (x > y) - (x < y);
}

void TIntegerField::SetFromVariant(const TVariant& value, std::uint8_t* destination) const {
  WriteInt32(*VariantAs<std::int32_t>(value, "Integer"), destination);
}

void TIntegerField::SetFromString(const std::string& text, std::uint8_t* destination) const {
  WriteInt32(ParseIntegerText(text), destination);
}

std::string TIntegerField::DataToString(const std::uint8_t* source) const {
  return std::to_string(ReadInt32(source));
}

// Example: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000, so -1 orders first byte by byte.
bool TIntegerField::SortKey(const std::uint8_t* image, std::string& key) const {
  // Flipping the sign bit puts negative numbers before positive ones.
  AppendBigEndian(static_cast<std::uint32_t>(ReadInt32(image)) ^ 0x80000000u, 4, key);
  return true;
}

// --- TStringField ---

const TFieldClass& TStringField::StaticClass() {
  static const TFieldClass fieldClass{"TStringField", 2, &FieldBaseClass(), [](int size) {
    return std::unique_ptr<TField>(new TStringField(size));
  }};
  return fieldClass;
}

// image_ is sized from size_, which is initialized first because it is declared first; a negative
// size becomes zero.
TStringField::TStringField(const TFieldClass& fieldClass, int size, TTextEncoding encoding)
    : TField(fieldClass),
      size_(std::max(size, 0)),
      encoding_(encoding),
      image_(static_cast<std::size_t>(size_), 0) {}

void TStringField::SetStorage(const TFieldClass& fieldClass, int size, TTextEncoding encoding) {
  SetClass(fieldClass);
  size_ = std::max(size, 0);
  encoding_ = encoding;
  text_.clear();
  // text_ is emptied with the size, so it never outlasts a smaller image.
  image_.assign(static_cast<std::size_t>(size_), 0);
}

int TStringField::MaxLength() const {
  // Integer division: a UTF-8 field of 40 bytes holds 10 characters, one of 7 bytes holds 1.
  return encoding_ == TTextEncoding::Utf8 ? size_ / TWideStringField::BytesPerCharacter : size_;
}

bool TStringField::CanStore(const std::string& text) const {
  // Tests only encodability; length does not matter, since SetAsString cuts to MaxLength first.
  return encoding_ == TTextEncoding::Utf8 ? IsValidUtf8(text) : FitsCp1251(text);
}

std::string TStringField::KeyBytes(const std::string& text) const {
  const auto characters = static_cast<std::size_t>(MaxLength());
  // Malformed bytes become U+FFFD of three bytes, so MaxLength characters never exceed size_
  // bytes.
  if (encoding_ == TTextEncoding::Utf8) return std::string(Utf8Prefix(ValidUtf8(text), characters));
  // Characters without a byte become "?", one byte each, so cutting to MaxLength bytes cuts to
  // that many characters.
  return Utf8ToCp1251(text).substr(0, characters);
}

std::string TStringField::StoredToUtf8(const std::string& stored) const {
  return encoding_ == TTextEncoding::Utf8 ? stored : Cp1251ToUtf8(stored);
}

std::string TStringField::ImageBytes(const std::uint8_t* source) const {
  // A field filled to its size has no terminating zero, so the search is bounded by the image
  // size.
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(source, 0, image_.size()));
  const std::size_t length = end == nullptr ? image_.size() : static_cast<std::size_t>(end - source);
  return std::string(reinterpret_cast<const char*>(source), length);
}

const std::uint8_t* TStringField::GetData() {
  std::fill(image_.begin(), image_.end(), 0);
  // text_ never holds more than size_ bytes, as SetAsString and SetData both cut to it, so the
  // copy stays inside image_.
  std::memcpy(image_.data(), text_.data(), text_.size());
  return image_.data();
}

void TStringField::SetData(const std::uint8_t* source) { text_ = ImageBytes(source); }

std::string TStringField::GetAsString() const { return StoredToUtf8(text_); }

void TStringField::SetAsString(const std::string& text) {
  CheckEditable();
  // Cut by characters before checking, so only the kept part must be storable. Example: "абвг" in
  // a code page field of 3 keeps "абв", stored as 3 bytes.
  const std::string_view kept = Utf8Prefix(text, static_cast<std::size_t>(MaxLength()));
  if (encoding_ == TTextEncoding::Utf8) {
    // The message passes through ValidUtf8 so that it is well-formed text itself.
    if (!IsValidUtf8(kept)) throw EGeneral("Текст не является UTF-8: " + ValidUtf8(kept));
    text_ = kept;
  } else {
    std::string bytes;
    // On refusal text_ stays unchanged.
    if (!TryUtf8ToCp1251(kept, bytes)) {
      throw EGeneral("Текст не помещается в кодовую страницу 1251: " + ValidUtf8(kept));
    }
    text_ = std::move(bytes);
  }
}

int TStringField::CompareData(const std::uint8_t* a, const std::uint8_t* b) const {
  for (int i = 0; i < size_; ++i) {
    // Bytes compare as unsigned values; a shorter text's zero byte is below any letter, so a
    // prefix orders first.
    if (a[i] != b[i]) return Sign(a[i] - b[i]);
    // Both bytes are equal here, so both texts end at this point.
    if (b[i] == 0) break;
  }
  return 0;
}

void TStringField::SetFromVariant(const TVariant& value, std::uint8_t* destination) const {
  const std::string bytes = KeyBytes(*VariantAs<std::string>(value, "String"));
  const std::size_t length = std::min(bytes.size(), image_.size());
  std::memcpy(destination, bytes.data(), length);
  // The destination always receives exactly the image size in bytes, zero-padded after the key.
  std::memset(destination + length, 0, image_.size() - length);
}

void TStringField::SetFromString(const std::string& text, std::uint8_t* destination) const {
  // Goes through KeyBytes, so an unstorable character becomes "?" instead of throwing as
  // SetAsString does.
  SetFromVariant(TVariant(text), destination);
}

std::string TStringField::DataToString(const std::uint8_t* source) const {
  return StoredToUtf8(ImageBytes(source));
}

bool TStringField::SortKey(const std::uint8_t* image, std::string& key) const {
  // The text itself: a shorter text orders before a longer one that begins with it.
  key += ImageBytes(image);
  return true;
}

// --- TWideStringField ---

const TFieldClass& TWideStringField::StaticClass() {
  // The parent is the string field class, and the factory's size is the image's bytes.
  static const TFieldClass fieldClass{
      "TWideStringField", 7, &TStringField::StaticClass(),
      [](int size) { return std::unique_ptr<TField>(new TWideStringField(size)); }};
  return fieldClass;
}

// --- TBooleanField ---

const TFieldClass& TBooleanField::StaticClass() {
  static const TFieldClass fieldClass{"TBooleanField", 3, &FieldBaseClass(), [](int) {
    return std::unique_ptr<TField>(new TBooleanField());
  }};
  return fieldClass;
}

const std::uint8_t* TBooleanField::GetData() {
  WriteInt32(value_, image_);
  return image_;
}

void TBooleanField::SetData(const std::uint8_t* source) { value_ = ReadInt32(source); }

std::string TBooleanField::GetAsString() const { return value_ != 0 ? "True" : "False"; }

void TBooleanField::SetAsString(const std::string& text) {
  CheckEditable();
  // True is stored as -1, while SetFromVariant writes 1; every reader tests only for non-zero, so
  // both mean true.
  value_ = IsTrueText(text) ? -1 : 0;
}

int TBooleanField::CompareData(const std::uint8_t* a, const std::uint8_t* b) const {
  const bool x = ReadInt32(a) != 0;
  // Reduced to bool first, so 1 and -1 compare equal and false orders before true.
  const bool y = ReadInt32(b) != 0;
  return (x > y) - (x < y);
}

void TBooleanField::SetFromVariant(const TVariant& value, std::uint8_t* destination) const {
  WriteInt32(*VariantAs<bool>(value, "Boolean") ? 1 : 0, destination);
}

void TBooleanField::SetFromString(const std::string& text, std::uint8_t* destination) const {
  WriteInt32(IsTrueText(text) ? -1 : 0, destination);
}

std::string TBooleanField::DataToString(const std::uint8_t* source) const {
  return ReadInt32(source) != 0 ? "True" : "False";
}

bool TBooleanField::SortKey(const std::uint8_t* image, std::string& key) const {
  key += ReadInt32(image) != 0 ? '\1' : '\0';
  return true;
}

// --- TDateTimeField ---

const TFieldClass& TDateTimeField::StaticClass() {
  static const TFieldClass fieldClass{"TDateTimeField", 4, &FieldBaseClass(), [](int) {
    return std::unique_ptr<TField>(new TDateTimeField());
  }};
  return fieldClass;
}

TDateTime TDateTimeField::ReadImage(const std::uint8_t* source) {
  std::uint64_t bits = 0;
  // Assembled from little-endian bytes, so the image reads the same on any machine.
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(source[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

void TDateTimeField::WriteImage(TDateTime value, std::uint8_t* destination) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) destination[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

const std::uint8_t* TDateTimeField::GetData() {
  WriteImage(value_, image_);
  return image_;
}

void TDateTimeField::SetData(const std::uint8_t* source) { value_ = ReadImage(source); }

std::string TDateTimeField::GetAsString() const { return ValueText(value_); }

void TDateTimeField::SetAsString(const std::string& text) {
  CheckEditable();
  // Empty text gives 0, which ValueText shows as empty again, so the empty value round-trips.
  value_ = text.empty() ? 0 : ParseDateTimeText(text);
}

int TDateTimeField::CompareData(const std::uint8_t* a, const std::uint8_t* b) const {
  const TDateTime x = ReadImage(a);
  const TDateTime y = ReadImage(b);
  return (x > y) - (x < y);
}

void TDateTimeField::SetFromVariant(const TVariant& value, std::uint8_t* destination) const {
  WriteImage(VariantAs<TVariantDate>(value, "TDateTime")->Value, destination);
}

void TDateTimeField::SetFromString(const std::string& text, std::uint8_t* destination) const {
  // Unlike SetAsString, empty text is passed to the parser without turning it into 0.
  WriteImage(ParseDateTimeText(text), destination);
}

std::string TDateTimeField::DataToString(const std::uint8_t* source) const {
  return ValueText(ReadImage(source));
}

bool TDateTimeField::SortKey(const std::uint8_t* image, std::string& key) const {
  TDateTime value = ReadImage(image);
  if (value == 0) value = 0;  // -0 and 0 compare equal, so they must give one key
  // IEEE 754 bits ordered as numbers: negative values have every bit flipped, others the sign.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // Example: 1.0 has bits 0x3FF0000000000000 and becomes 0xBFF0000000000000; -1.0 has
  // 0xBFF0000000000000 and becomes 0x400FFFFFFFFFFFFF; 0 becomes 0x8000000000000000, between them.
  AppendBigEndian(bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63), 8, key);
  return true;
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
  CheckEditable();
  value_ = value;
}

std::string TDateTimeField::ValueText(TDateTime value) {
  // A zero value means no date and shows as empty text.
  return value == 0 ? std::string() : DateTimeToStr(value, DefaultFormatSettings());
}
