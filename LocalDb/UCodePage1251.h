#pragma once
// Conversion between UTF-8 (every text inside the program) and code page 1251 (the bytes of
// data files, CSV files and the settings file), and the measures of UTF-8 text that fields
// with a limit in characters need. Code page 1251 holds ASCII and Cyrillic; Utf8ToCp1251 turns a
// character it cannot hold into "?", so it never fails, while TryUtf8ToCp1251 refuses such a
// text, for the places where a lost letter would be lost data.

#include <string>
#include <string_view>

std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);
// The same into utf8, whose room is used again (a reader converting line after line).
void Cp1251ToUtf8(std::string_view cp1251, std::string& utf8);

// The code page 1251 bytes of the text; false, with cp1251 undefined, when the text holds a
// character the code page has no byte for, or is not well-formed UTF-8.
bool TryUtf8ToCp1251(std::string_view utf8, std::string& cp1251);
// Whether TryUtf8ToCp1251 would succeed.
bool FitsCp1251(std::string_view utf8);

// The number of characters (code points) of well-formed UTF-8 text; a malformed byte counts one.
std::size_t Utf8Length(std::string_view utf8);
// The text's first `characters` characters, never cutting one in its middle.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t characters);
// Well-formed UTF-8: every byte that begins no well-formed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

// The Unicode code point of one code page 1251 byte ("?" for the one undefined byte).
char16_t Cp1251CodePoint(unsigned char byte);

// Upper case of code page 1251 text: Latin and Cyrillic letters, the Ukrainian ones included.
std::string Cp1251UpperCase(std::string_view cp1251);

// True when the text is well-formed UTF-8 (overlong forms and surrogates refused).
bool IsValidUtf8(std::string_view text);
