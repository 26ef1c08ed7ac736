#include "bkSource/VCardReader.h"

#include <cctype>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UDateTime.h"
#include "bkSource/BookFields.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/YearlessBirthday.h"

namespace {

// A card holding more than this (a huge photo, or a file without END:VCARD) is refused.
constexpr std::size_t kMaxCardBytes = std::size_t{16} << 20;

// The pieces of the text between the separators that lie outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator) {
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

bool IsQuotedPrintable(const std::string& nameAndParameters) {
  return AsciiUpper(nameAndParameters).find("QUOTED-PRINTABLE") != std::string::npos;
}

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

std::string InCharset(const std::string& bytes, const std::string& charset) {
  const std::string name = AsciiUpper(charset);
  if (name == "ISO-8859-1" || name == "LATIN1") return Latin1ToUtf8(bytes);
  if (name == "WINDOWS-1251" || name == "CP1251") return Cp1251ToUtf8(bytes);
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}

}  // namespace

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
  const std::string head = line.substr(0, colon);
  property.Value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
  const std::vector<std::string> pieces = SplitOutsideQuotes(head, ';');
  std::string name = TrimmedBlanks(pieces[0]);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    property.Group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  property.Name = AsciiUpper(name);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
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
  if (IsQuotedPrintable(head)) property.Value = DecodeQuotedPrintable(property.Value);
  const auto charset = property.Parameters.find("CHARSET");
  property.Value =
      InCharset(property.Value, charset == property.Parameters.end() ? "" : charset->second);
  return property;
}

namespace {

// The unescaped components of a structured value such as N.
std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> components(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      components.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      components.emplace_back();
    } else {
      components.back() += value[i];
    }
  }
  for (std::string& component : components) component = VCardUnescape(component);
  return components;
}

std::string PhoneNumber(const TVCardProperty& property) {
  std::string number = TrimmedBlanks(property.Value);
  if (AsciiLower(number.substr(0, 4)) == "tel:") {
    number = number.substr(4);
    number = number.substr(0, number.find(';'));  // ";ext=..." and the like
  }
  return VCardUnescape(number);
}

// The birthday in the current language's form, one without a year ("--0415", "--04-15", or a
// date whose year X-APPLE-OMIT-YEAR names) included; empty when it is no date.
std::string Birthday(const TVCardProperty& property) {
  std::string value = TrimmedBlanks(property.Value);
  value = value.substr(0, value.find('T'));
  TDateTime date = 0;
  if (VCardReadYearlessBirthday(value, date)) return BirthdayText(date);
  std::string digits;
  for (const char c : value) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.size() != 8) return {};
  const int month = std::stoi(digits.substr(4, 2));
  const int day = std::stoi(digits.substr(6, 2));
  const auto omitted = property.Parameters.find("X-APPLE-OMIT-YEAR");
  if (omitted != property.Parameters.end() && omitted->second == digits.substr(0, 4)) {
    return TryEncodeYearlessBirthday(month, day, date) ? BirthdayText(date) : std::string();
  }
  if (!TryEncodeDate(std::stoi(digits.substr(0, 4)), month, day, date)) return {};
  return BirthdayText(date);
}

std::string LabelOfGroup(const TVCardCard& card, const std::string& group) {
  if (group.empty()) return {};
  for (const TVCardProperty& property : card.Properties) {
    if (property.Name == "X-ABLABEL" && AsciiUpper(property.Group) == AsciiUpper(group))
      return AsciiLower(property.Value);
  }
  return {};
}

}  // namespace

std::vector<std::string> TVCardProperty::Values(const std::string& parameter) const {
  std::vector<std::string> values;
  const auto [from, to] = Parameters.equal_range(parameter);
  for (auto it = from; it != to; ++it) {
    for (const std::string& value : SplitOutsideQuotes(it->second, ','))
      values.push_back(AsciiLower(TrimmedBlanks(value)));
  }
  return values;
}

std::string VCardUnescape(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char next = value[++i];
    text += next == 'n' || next == 'N' ? std::string("\r\n") : std::string(1, next);
  }
  return text;
}

TContactTexts VCardToContact(const TVCardCard& card) {
  TContactTexts contact;
  std::string structuredName;
  TImportedPhones phones(contact);
  for (const TVCardProperty& property : card.Properties) {
    if (property.Name == "FN" && contact.Name.empty()) {
      contact.Name = TrimmedBlanks(VCardUnescape(property.Value));
    } else if (property.Name == "N" && structuredName.empty()) {
      const std::vector<std::string> parts = Components(property.Value);
      const auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
      structuredName = VCardJoinName({part(0), part(1), part(2)});
    } else if (property.Name == "TEL") {
      std::string types;
      for (const std::string& type : property.Values("TYPE")) types += type + ",";
      phones.Add(types + LabelOfGroup(card, property.Group), PhoneNumber(property));
    } else if (property.Name == "BDAY" && contact.Birth.empty()) {
      contact.Birth = Birthday(property);
    } else if (property.Name == "NOTE") {
      contact.Note += (contact.Note.empty() ? "" : "\r\n") + VCardUnescape(property.Value);
    }
  }
  if (contact.Name.empty()) contact.Name = structuredName;
  phones.Finish();
  return contact;
}

TVCardSource::TVCardSource(std::unique_ptr<TCsvReader> reader) : reader_(std::move(reader)) {}

bool TVCardSource::NextContentLine(TCsvLine& line) {
  if (!hasPending_ && !reader_->Next(pending_)) return false;
  line = pending_;
  hasPending_ = false;
  TCsvLine next;
  while (reader_->Next(next)) {
    const bool folded = !next.Text.empty() && (next.Text[0] == ' ' || next.Text[0] == '\t');
    const bool softBreak = !line.Text.empty() && line.Text.back() == '=' &&
                           IsQuotedPrintable(line.Text.substr(0, line.Text.find(':')));
    if (!folded && !softBreak) {
      pending_ = next;
      hasPending_ = true;
      return true;
    }
    if (softBreak) line.Text.pop_back();
    line.Readable = line.Readable && next.Readable;
    // Past the limit the rest is passed over, so that memory stays bounded.
    if (line.Text.size() > kMaxCardBytes) {
      line.Readable = false;
      continue;
    }
    line.Text += folded ? next.Text.substr(1) : next.Text;
  }
  return true;
}

bool TVCardSource::NextCard(TVCardCard& card, TCsvLine& begin) {
  card = {};
  TCsvLine line;
  do {
    if (!NextContentLine(line)) return false;
  } while (!(line.Readable && AsciiUpper(TrimmedBlanks(line.Text)) == "BEGIN:VCARD"));
  begin = line;
  std::size_t bytes = 0;
  int depth = 1;  // an AGENT may hold a card of its own
  while (NextContentLine(line)) {
    bytes += line.Text.size();
    begin.Readable = begin.Readable && line.Readable && bytes <= kMaxCardBytes;
    const std::string upper = AsciiUpper(TrimmedBlanks(line.Text));
    if (upper == "BEGIN:VCARD") ++depth;
    if (upper == "END:VCARD" && --depth == 0) return true;
    if (line.Readable && depth == 1 && bytes <= kMaxCardBytes)
      card.Properties.push_back(VCardParseContentLine(line.Text));
  }
  begin.Readable = false;  // the file ended inside the card
  return true;
}

bool TVCardSource::Next(TImportItem& item) {
  TVCardCard card;
  if (!NextCard(card, item.Line)) return false;
  item.Contact = VCardToContact(card);
  item.Line.Text = item.Contact.Name.empty() ? item.Line.Text : item.Contact.Name;
  return true;
}

bool StartsAsVCard(TCsvReader& reader) {
  std::vector<TCsvLine> looked;
  bool vCard = false;
  for (TCsvLine line; reader.Next(line);) {
    looked.push_back(line);
    const std::string text = TrimmedBlanks(line.Text);
    if (!text.empty()) {
      vCard = AsciiUpper(text) == "BEGIN:VCARD";
      break;
    }
  }
  for (const TCsvLine& line : looked) reader.GiveBack(line);
  return vCard;
}
