/*
 * Parses one unfolded vCard content line into a TVCardProperty and writes a property back as a
 * line. Parsing finds the first colon outside double quotes and splits the head before it at
 * semicolons outside quotes. It takes any group before the first dot and turns bare 2.1 parameters
 * into TYPE or ENCODING. The value is then decoded as quoted-printable and CHARSET say, by the
 * helpers in the anonymous namespace. The vCard escapes in the value are left as they are, both
 * when reading and when writing.
 */
#include "bkSource/VCardProperty.h"

#include <cctype>

#include "LocalDb/UCodePage1251.h"
#include "bkSource/ImportedPhones.h"

namespace {

// Each "=" followed by two hex digits becomes the byte they spell, so "=C3=A9" gives 0xC3 0xA9. An
// "=" without two hex digits after it stays as text.
std::string DecodeQuotedPrintable(const std::string& value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() &&
        std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
      bytes += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      bytes += value[i];
    }
  }
  return bytes;
}

// An ISO-8859-1 byte is its own code point, so bytes from 0x80 take two UTF-8 bytes: 0xE9 gives
// 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

bool IsLatin1(const std::string& charset) {
  const std::string name = AsciiUpper(charset);
  return name == "ISO-8859-1" || name == "LATIN1";
}

// The bytes of a quoted-printable value, as its charset reads them.
std::string InCharset(const std::string& bytes, const std::string& charset) {
  // Any other charset name, "UTF-8" included, keeps bytes that are valid UTF-8 and reads all
  // others as code page 1251.
  if (IsLatin1(charset)) return Latin1ToUtf8(bytes);
  const std::string name = AsciiUpper(charset);
  if (name == "WINDOWS-1251" || name == "CP1251") return Cp1251ToUtf8(bytes);
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}

// Any other value is text already: the file's reader decoded its bytes, as code page 1251 where
// they are no UTF-8, so decoding it again as its charset would turn each letter into two. Only
// ISO-8859-1 wants the bytes back, and code page 1251 gives them exactly.
std::string TextInCharset(const std::string& text, const std::string& charset) {
  std::string bytes;
  // When the text holds a letter that code page 1251 cannot encode, its bytes cannot be recovered,
  // and the text is kept as it reads.
  if (IsLatin1(charset) && TryUtf8ToCp1251(text, bytes)) return Latin1ToUtf8(bytes);
  return text;
}

// A parameter value as written: quoted when it holds what would end it.
std::string ParameterValue(const std::string& value) {
  if (value.find_first_of(":;") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) quoted += c == '"' ? '\'' : c;  // a value cannot hold a quote
  return quoted + "\"";
}

}  // namespace

// A quote toggles the quoted state and stays in the piece. n separators give n + 1 pieces, so
// "a;;b" gives "a", "", "b", and an empty text gives one empty piece.
std::vector<std::string> VCardSplitOutsideQuotes(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

bool VCardIsQuotedPrintable(const std::string& nameAndParameters) {
  return AsciiUpper(nameAndParameters).find("QUOTED-PRINTABLE") != std::string::npos;
}

// The multimap keeps TYPE=CELL,Voice and TYPE=pref as two entries, so every entry of the parameter
// is gathered. Each entry is split at commas, trimmed and lowered, giving "cell", "voice", "pref".
std::vector<std::string> TVCardProperty::Values(const std::string& parameter) const {
  std::vector<std::string> values;
  const auto [from, to] = Parameters.equal_range(parameter);
  for (auto it = from; it != to; ++it) {
    for (const std::string& value : VCardSplitOutsideQuotes(it->second, ','))
      values.push_back(AsciiLower(TrimmedBlanks(value)));
  }
  return values;
}

TVCardProperty VCardParseContentLine(const std::string& line) {
  TVCardProperty property;
  // The value begins after the first colon outside a quoted parameter value.
  bool quoted = false;
  std::size_t colon = std::string::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  // Without a colon the whole line is the head and the value is empty.
  const std::string head = line.substr(0, colon);
  property.Value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
  const std::vector<std::string> pieces = VCardSplitOutsideQuotes(head, ';');
  std::string name = TrimmedBlanks(pieces[0]);
  // Only the first dot divides, so "a.b.TEL" gets the group "a" and the name "B.TEL".
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    property.Group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  property.Name = AsciiUpper(name);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    // A piece without "=", such as CELL in "TEL;CELL;VOICE", is a bare 2.1 parameter and counts as
    // a TYPE value.
    const std::size_t equals = pieces[i].find('=');
    std::string key = equals == std::string::npos
                          ? "TYPE"
                          : AsciiUpper(TrimmedBlanks(pieces[i].substr(0, equals)));
    std::string value = equals == std::string::npos ? TrimmedBlanks(pieces[i])
                                                    : TrimmedBlanks(pieces[i].substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Version 2.1 writes the encoding and charset bare too.
    if (equals == std::string::npos &&
        (AsciiUpper(value) == "QUOTED-PRINTABLE" || AsciiUpper(value) == "BASE64"))
      key = "ENCODING";
    property.Parameters.emplace(key, value);
  }
  // One CHARSET entry is used even when several are written.
  const auto found = property.Parameters.find("CHARSET");
  const std::string charset = found == property.Parameters.end() ? "" : found->second;
  // The test looks at the whole head, so it matches "ENCODING=QUOTED-PRINTABLE" and the bare 2.1
  // form alike.
  property.Value = VCardIsQuotedPrintable(head)
                       ? InCharset(DecodeQuotedPrintable(property.Value), charset)
                       : TextInCharset(property.Value, charset);
  return property;
}

// Parameters come out in the multimap's key order, each with its own name. So the two TYPE values
// read from "TEL;CELL;VOICE" are written "TEL;TYPE=CELL;TYPE=VOICE".
std::string VCardContentLine(const TVCardProperty& property) {
  std::string line = property.Group.empty() ? property.Name : property.Group + "." + property.Name;
  for (const auto& [name, value] : property.Parameters)
    line += ";" + name + "=" + ParameterValue(value);
  return line + ":" + property.Value;
}
