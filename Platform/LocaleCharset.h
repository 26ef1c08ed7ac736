#pragma once
// The character set of the user's locale, as the C library reports it.
//
// The locale is the one the environment names for character classification (LC_ALL, LC_CTYPE,
// LANG, the first that is set and not empty; "C" when none is). A locale that the system does
// not have installed counts by the character set written in its name ("uk_UA.UTF-8" gives
// "UTF-8"); a name without one gives "".

#include <string>

// The character set of the environment's locale, e.g. "UTF-8" or "ANSI_X3.4-1968".
std::string LocaleCharset();
