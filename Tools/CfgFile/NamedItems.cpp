#include "Tools/CfgFile/NamedItems.h"

#include <algorithm>

namespace {

// Lower case of a code page 1251 byte: Latin, Russian and Ukrainian letters.
unsigned char LowerCp1251(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0xE0)) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0xA8: return 0xB8;  // Ё
    case 0xAA: return 0xBA;  // Є
    case 0xAF: return 0xBF;  // Ї
    case 0xB2: return 0xB3;  // І
    case 0xA5: return 0xB4;  // Ґ
    case 0xA1: return 0xA2;  // Ў
    default: return c;
  }
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerCp1251(x) == LowerCp1251(y); });
}

std::uint64_t NameHash(std::string_view name) {
  // FNV-1a over the lower-case bytes, then mixed so that the low bits, which pick the slot,
  // depend on every byte.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ LowerCp1251(c)) * 1099511628211ull;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return hash;
}
