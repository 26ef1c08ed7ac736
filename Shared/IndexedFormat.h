#pragma once
// Texts with numbered placeholders, filled in the order their language puts them: the same
// arguments fill "(page %0:d of %1:d)" and a translation that names them the other way round.

#include <initializer_list>
#include <string>
#include <variant>

// Fills the placeholders of a text: "%0:s" is argument 0 as text, "%1:d" argument 1 as a
// decimal integer; the number and colon may be left out ("%s" takes the argument after the
// last one used); "%%" is a percent sign. A placeholder without its argument, or whose type
// letter does not fit the argument, throws EGeneral.
using TFormatArg = std::variant<std::string, long long>;
std::string FormatIndexed(const std::string& pattern, std::initializer_list<TFormatArg> args);
