/*
 * Sorts imported telephone numbers into a contact's home, work and mobile fields, and supplies the
 * small text helpers of the import. TImportedPhones collects numbers by type or label through Add,
 * and Finish then places the untyped ones. TPlacedPhones tells which numbers of a row already sit
 * in a field.
 */
#include "bkSource/ImportedPhones.h"

#include <cctype>

// Mobile words are tested first, so "Work Mobile" goes to mobile; any other label gives nullptr.
std::string* PhoneOfType(TContactTexts& contact, const std::string& typeOrLabel) {
  const std::string type = AsciiLower(typeOrLabel);
  const auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
  if (has("cell") || has("mobile") || has("iphone")) return &contact.Mobile;
  if (has("work")) return &contact.Work;
  if (has("home")) return &contact.House;
  return nullptr;
}

// Cuts at the first letter, byte of 0x80 or above, '#', ',' or ';' after the first digit:
// "555-1234 x12" gives "555-1234". Text without a digit is returned unchanged.
std::string PhoneWithoutExtension(const std::string& text) {
  const std::size_t firstDigit = text.find_first_of("0123456789");
  if (firstDigit == std::string::npos) return text;
  for (std::size_t i = firstDigit; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c) || c >= 0x80 || c == '#' || c == ',' || c == ';')
      return TrimmedBlanks(text.substr(0, i));
  }
  return text;
}

void TImportedPhones::Add(const std::string& typeOrLabel, const std::string& text) {
  const std::string type = AsciiLower(typeOrLabel);
  const std::string number = PhoneWithoutExtension(text);
  if (number.empty() || type.find("fax") != std::string::npos ||
      type.find("pager") != std::string::npos)
    return;
  std::string* const phone = PhoneOfType(contact_, typeOrLabel);
  if (phone == nullptr) {
    untyped_.push_back(number);
  } else if (phone->empty()) {
    *phone = number;
  }
}

// Untyped numbers fill the first empty field of mobile, home and work; numbers left over are
// dropped.
void TImportedPhones::Finish() {
  for (const std::string& number : untyped_) {
    for (std::string* phone : {&contact_.Mobile, &contact_.House, &contact_.Work}) {
      if (phone->empty()) {
        *phone = number;
        break;
      }
    }
  }
  untyped_.clear();
}

// Each field is claimed at most once.
bool TPlacedPhones::Claims(const std::string& text) {
  const std::string number = PhoneWithoutExtension(text);
  for (auto& [phone, claimed] : phones_) {
    if (!claimed && !phone->empty() && *phone == number) return claimed = true;
  }
  return false;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Trims only spaces and tabs; a text of nothing else gives empty.
std::string TrimmedBlanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}
