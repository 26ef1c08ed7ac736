/*
 * Expands a pattern with %s and %d placeholders from a list of text or integer arguments. A
 * placeholder may pick its argument as %N:type, after which plain placeholders continue from N+1,
 * and %% gives a percent sign. A malformed pattern or a type mismatch throws EGeneral.
 */
#include "Shared/IndexedFormat.h"

#include <cctype>

#include "LocalDb/UErrors.h"

namespace {

[[noreturn]] void BadFormat(const std::string& pattern) {
  throw EGeneral("Format '" + pattern + "' invalid or incompatible with argument");
}

// Reads the digits at pattern[pos], advancing pos; -1 when there are none.
int ReadNumber(const std::string& pattern, std::size_t& pos) {
  int number = -1;
  while (pos < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[pos]))) {
    number = (number < 0 ? 0 : number * 10) + (pattern[pos] - '0');
    // An index above 1000 is refused as soon as it is reached, which keeps the number far from int
    // overflow.
    if (number > 1000) BadFormat(pattern);
    ++pos;
  }
  return number;
}

std::string FormatArgument(const std::string& pattern, char type, const TFormatArg& arg) {
  // The type letter ignores case, so %S and %D work as %s and %d.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
  if (lower == 's' && std::holds_alternative<std::string>(arg)) return std::get<std::string>(arg);
  if (lower == 'd' && std::holds_alternative<long long>(arg))
    return std::to_string(std::get<long long>(arg));
  BadFormat(pattern);
}

}  // namespace

std::string FormatIndexed(const std::string& pattern, std::initializer_list<TFormatArg> args) {
  std::string result;
  std::size_t next = 0;  // the argument a placeholder without a number takes
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos++];
    if (c != '%') {
      result += c;
      continue;
    }
    if (pos < pattern.size() && pattern[pos] == '%') {
      result += '%';
      ++pos;
      continue;
    }
    const int number = ReadNumber(pattern, pos);
    if (number >= 0) {
      if (pos >= pattern.size() || pattern[pos] != ':') BadFormat(pattern);
      ++pos;
      // For example, "%1:s %s" with {"a","b","c"} gives "b c": the index sets next to 1, and the
      // plain %s then takes argument 2.
      next = static_cast<std::size_t>(number);
    }
    // A % at the end of the pattern, or an index past the last argument, is an error.
    if (pos >= pattern.size() || next >= args.size()) BadFormat(pattern);
    result += FormatArgument(pattern, pattern[pos++], *(args.begin() + next));
    ++next;
  }
  return result;
}
