#pragma once
// Whether the user's locale can show Cyrillic text.
//
// The Russian and Ukrainian interfaces are offered only where the locale's character set holds
// Cyrillic letters: UTF-8 (any spelling), CP1251, KOI8-R, KOI8-U and ISO-8859-5. Which locale
// and character set that is, Platform/LocaleCharset.h finds out; "C" and "POSIX" are plain ASCII.

#include <string>

// True for the character sets listed above, in any letter case and with or without hyphens.
bool CharsetShowsCyrillic(const std::string& charset);
bool LocaleShowsCyrillic();
