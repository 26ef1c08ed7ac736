#pragma once
// One content line of a vCard: "group.NAME;PARAM=value;...:value", read from any version and
// written back in the form versions 3.0 and 4.0 share.
//
// Reading decodes a quoted-printable value's bytes as its CHARSET parameter says (UTF-8, code
// page 1251, ISO-8859-1; without one, bytes that are no UTF-8 are code page 1251). A value written
// as it is was decoded with the whole file already and is taken as it reads, except that
// ISO-8859-1 gets its bytes back. The vCard escapes are left alone, so that a structured value
// (N, ADR) can still be split at its semicolons. Writing quotes a parameter value that holds a
// colon or a semicolon; the line is not folded.

#include <map>
#include <string>
#include <vector>

// One property of a card, its value decoded but not yet unescaped.
struct TVCardProperty {
  std::string Group;  // "item1" of "item1.TEL", as written
  std::string Name;   // upper case
  // Parameter names upper case; a bare parameter of version 2.1 ("CELL") is a TYPE value.
  std::multimap<std::string, std::string> Parameters;
  std::string Value;
  // The values of one parameter, split at commas, lower case.
  std::vector<std::string> Values(const std::string& parameter) const;

  bool operator==(const TVCardProperty&) const = default;
};

// The property of an unfolded content line (see above).
TVCardProperty VCardParseContentLine(const std::string& line);
// The content line of the property, unfolded and without a line end.
std::string VCardContentLine(const TVCardProperty& property);
// Whether a content line's name and parameters ask for QUOTED-PRINTABLE.
bool VCardIsQuotedPrintable(const std::string& nameAndParameters);
// The pieces of the text between the separators that lie outside double quotes.
std::vector<std::string> VCardSplitOutsideQuotes(const std::string& text, char separator);
