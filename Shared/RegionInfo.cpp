/*
 * Decides whether a character set can show Cyrillic by normalising its name and comparing it with
 * a fixed list of spellings. LocaleShowsCyrillic applies the same test to the platform's current
 * locale charset.
 */
#include "Shared/RegionInfo.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Platform/LocaleCharset.h"

namespace {

// Drops hyphens and underscores and upper-cases the rest, so "koi8-r" and "KOI8_R" both become
// "KOI8R".
std::string Normalised(const std::string& charset) {
  std::string plain;
  for (unsigned char c : charset)
    if (c != '-' && c != '_') plain += static_cast<char>(std::toupper(c));
  return plain;
}

}  // namespace

bool CharsetShowsCyrillic(const std::string& charset) {
  static constexpr std::array<const char*, 7> kCyrillic = {
      "UTF8", "CP1251", "WINDOWS1251", "KOI8R", "KOI8U", "ISO88595", "ISO885951988"};
  const std::string plain = Normalised(charset);
  return std::any_of(kCyrillic.begin(), kCyrillic.end(),
                     [&](const char* known) { return plain == known; });
}

bool LocaleShowsCyrillic() { return CharsetShowsCyrillic(LocaleCharset()); }
