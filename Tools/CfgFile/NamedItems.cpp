#include "NamedItems.h"

namespace {

// Lower case of a code page 1251 byte: Latin, Russian and Ukrainian letters.
char LowerCp1251(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0xE0)) return static_cast<char>(c + 0x20);
  switch (c) {
    case 0xA8: return '\xB8';  // Ё
    case 0xAA: return '\xBA';  // Є
    case 0xAF: return '\xBF';  // Ї
    case 0xB2: return '\xB3';  // І
    case 0xA5: return '\xB4';  // Ґ
    case 0xA1: return '\xA2';  // Ў
    default: return byte;
  }
}

}  // namespace

std::string FoldedName(std::string_view cp1251Name) {
  std::string folded(cp1251Name);
  for (char& c : folded) c = LowerCp1251(c);
  return folded;
}
