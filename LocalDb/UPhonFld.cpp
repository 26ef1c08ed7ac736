/*
 * Stores a phone number as a string field holding only its digits and a leading plus sign, and
 * shows it formatted through a fixed mask. Input text is reduced by ExtractPhone before storage,
 * while GetAsString and DataToString format the stored text on the way out. Formatting fills the
 * mask's digit places from the right, so short numbers keep only the trailing groups.
 */
#include "LocalDb/UPhonFld.h"

namespace {

// Each '0' is a digit place; spaces and hyphens stay as separators.
constexpr char kMask[] = "000 000 000 000-00-00";
constexpr int kMaskLength = sizeof(kMask) - 1;  // 21 characters, 16 of them digit places

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const TFieldClass& TPhoneField::StaticClass() {
  // Type identifier 6, derived from the string class; the factory ignores the size it is given.
  static const TFieldClass fieldClass{"TPhoneField", 6, &TStringField::StaticClass(), [](int) {
    return std::unique_ptr<TField>(new TPhoneField());
  }};
  return fieldClass;
}

std::string TPhoneField::GetAsString() const { return FormatPhone(GetRawString()); }

void TPhoneField::SetAsString(const std::string& text) {
  TStringField::SetAsString(ExtractPhone(text));
}

std::string TPhoneField::DataToString(const std::uint8_t* source) const {
  return FormatPhone(TStringField::DataToString(source));
}

std::string TPhoneField::GetRawString() const { return TStringField::GetAsString(); }

// A plus sign is kept only as the first character kept: '+7 (912) 345' becomes '+7912345'.
// Collecting stops after StoredSize characters.
std::string TPhoneField::ExtractPhone(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (result.size() == StoredSize) break;
    if (IsDigit(c) || (c == '+' && result.empty())) result += c;
  }
  return result;
}

// Digits are placed right to left into free places: '1234567' fills places 20 down to 12 and
// yields '123-45-67'.
std::string TPhoneField::FormatPhone(const std::string& text) {
  std::string filled = kMask;
  int p = kMaskLength - 1;  // 0-based: the mask's last position
  for (auto c = text.rbegin(); c != text.rend() && p >= 0; ++c) {
    if (!IsDigit(*c)) continue;
    while (p >= 0 && filled[static_cast<std::size_t>(p)] != '0') --p;
    if (p < 0) break;
    filled[static_cast<std::size_t>(p)] = *c;
    --p;
  }
  // p is now one left of the leftmost placed digit (-1 when every place was filled).
  const std::size_t firstNonBlank = text.find_first_not_of(' ');
  const bool plus = firstNonBlank != std::string::npos && text[firstNonBlank] == '+';
  // The character left of the leftmost digit becomes '+': '+1234567' yields '+123-45-67'. When all
  // 16 places are filled, no plus sign is shown.
  if (plus && p >= 0) {
    std::string result = filled.substr(static_cast<std::size_t>(p));
    result[0] = '+';
    return result;
  }
  return filled.substr(static_cast<std::size_t>(p + 1));
}
