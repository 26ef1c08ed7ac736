/*
 * Turns the lines of a TCsvReader into cards, and the cards into contacts and their extras, for
 * the import. TVCardSource::Next drives the path. NextCard skips to a readable BEGIN:VCARD and
 * parses the lines up to its END:VCARD, getting each joined content line from NextContentLine,
 * which keeps one line of lookahead in pending_. VCardToContact then picks the name, telephones,
 * birthday and note, and VCardExtras keeps the properties those fields do not hold. A damaged card
 * shows as Readable false on the item's line rather than as an error. StartsAsVCard peeks at the
 * start of a reader and gives the lines it read back.
 */
#include "bkSource/VCardReader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookFields.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/YearlessBirthday.h"

namespace {

// A card holding more than this (a huge photo, or a file without END:VCARD) is refused.
constexpr std::size_t kMaxCardBytes = std::size_t{16} << 20;

// The unescaped components of a structured value such as N.
std::vector<std::string> Components(const std::string& value) {
  // A backslash and the character after it are copied together before the split, so "\;" stays
  // inside its component. Unescaping comes only afterwards: "Doe\;Jr;John" gives "Doe;Jr" and
  // "John".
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
  // The "tel:" prefix of a VALUE=uri number is matched without regard to case.
  if (AsciiLower(number.substr(0, 4)) == "tel:") number = number.substr(4);  // ";ext=" stays
  return VCardUnescape(number);
}

// The birthday in the current language's form, one without a year ("--0415", "--04-15", or a
// date whose year X-APPLE-OMIT-YEAR names) included; empty when it is no date.
std::string Birthday(const TVCardProperty& property) {
  std::string value = TrimmedBlanks(property.Value);
  // Anything from "T" on is a time and is dropped, so "1953-04-15T00:00:00Z" reads as
  // "1953-04-15".
  value = value.substr(0, value.find('T'));
  TDateTime date = 0;
  if (VCardReadYearlessBirthday(value, date)) return BirthdayText(date);
  // Only the digits are kept, so "19530415" and "1953-04-15" both give eight. Any other count,
  // such as a two-digit year, is no date.
  std::string digits;
  for (const char c : value) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.size() != 8) return {};
  const int month = std::stoi(digits.substr(4, 2));
  const int day = std::stoi(digits.substr(6, 2));
  const auto omitted = property.Parameters.find("X-APPLE-OMIT-YEAR");
  // A year equal to X-APPLE-OMIT-YEAR stands for no year: "19530415" with X-APPLE-OMIT-YEAR=1953
  // is a birthday on 15 April without a year.
  if (omitted != property.Parameters.end() && omitted->second == digits.substr(0, 4)) {
    return TryEncodeYearlessBirthday(month, day, date) ? BirthdayText(date) : std::string();
  }
  if (!TryEncodeDate(std::stoi(digits.substr(0, 4)), month, day, date)) return {};
  return BirthdayText(date);
}

// Groups compare without regard to case, and the group's first X-ABLABEL counts, lowered:
// "item1.X-ABLabel:Mobile" gives "mobile" for item1.TEL. A property without a group has no label.
std::string LabelOfGroup(const TVCardCard& card, const std::string& group) {
  if (group.empty()) return {};
  for (const TVCardProperty& property : card.Properties) {
    if (property.Name == "X-ABLABEL" && AsciiUpper(property.Group) == AsciiUpper(group))
      return AsciiLower(property.Value);
  }
  return {};
}

}  // namespace

// A backslash before any other character yields that character alone, so "\\" is one backslash and
// "\," a comma. A lone backslash at the end is kept.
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

// FN and BDAY are taken until one gives a nonempty value; N is read until one yields a nonempty
// joined name. Every TEL goes to TImportedPhones, and every NOTE is joined to the note with CR LF.
// N becomes the name only when no FN gave one.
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
      // The types are joined with a comma after each, then the group's label is appended:
      // TYPE=cell,voice with no group gives "cell,voice,".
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

namespace {

bool IsVersion21(const TVCardCard& card) {
  return std::ranges::any_of(card.Properties, [](const TVCardProperty& property) {
    return property.Name == "VERSION" && TrimmedBlanks(property.Value) == "2.1";
  });
}

// A text value of version 2.1 in the escaped form of the later versions: 2.1 escapes only the
// semicolon inside a part of a structured value, so its commas and other backslashes are text.
TVCardProperty EscapedAsLaterVersions(TVCardProperty property) {
  // Only these text properties are rewritten; all others pass unchanged. "\;" stays as it is, and
  // any other backslash and every comma gain a backslash, so "A\B,C\;D" becomes "A\\B\,C\;D".
  static const std::set<std::string> kTexts = {"ADR", "LABEL", "ORG", "TITLE", "ROLE"};
  if (!kTexts.contains(property.Name)) return property;
  std::string escaped;
  const std::string& value = property.Value;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      escaped += value.substr(i++, 2);
    } else if (value[i] == '\\' || value[i] == ',') {
      escaped += std::string("\\") + value[i];
    } else {
      escaped += value[i];
    }
  }
  property.Value = escaped;
  return property;
}

// What tells of the card rather than of the contact: its version, the program that wrote it and
// its last change.
bool IsAboutTheCardItself(const std::string& name) {
  return name == "VERSION" || name == "PRODID" || name == "REV";
}

}  // namespace

// The std::exchange flags pass over the first FN, N and BDAY. birthdayTaken starts true when the
// contact has no birthday, so then every BDAY is kept. A TEL is left out when TPlacedPhones claims
// its number. In a 2.1 card, properties are rewritten to the later escaping before KeptProperty.
TContactExtras VCardExtras(const TVCardCard& card, const TContactTexts& contact) {
  TContactExtras extras;
  const bool version21 = IsVersion21(card);
  bool nameTaken = false;
  bool structuredNameTaken = false;
  bool birthdayTaken = contact.Birth.empty();
  TPlacedPhones phones(contact);
  for (const TVCardProperty& property : card.Properties) {
    const std::string& name = property.Name;
    if (name.empty() || IsAboutTheCardItself(name) || name == "NOTE")
      continue;  // a blank line is none
    if (name == "FN" && !std::exchange(nameTaken, true)) continue;
    if (name == "N" && !std::exchange(structuredNameTaken, true)) continue;
    if (name == "BDAY" && !std::exchange(birthdayTaken, true)) continue;
    if (name == "TEL" && phones.Claims(PhoneNumber(property))) continue;
    extras.Properties.push_back(
        KeptProperty(version21 ? EscapedAsLaterVersions(property) : property));
  }
  // Once the loop is done, an X-ABLABEL with a group is dropped when no other kept property shares
  // its group, as when its TEL went into a telephone field. A label without a group stays.
  const auto groupKept = [&](const TVCardProperty& label) {
    return std::ranges::any_of(extras.Properties, [&](const TVCardProperty& other) {
      return other.Name != "X-ABLABEL" && AsciiUpper(other.Group) == AsciiUpper(label.Group);
    });
  };
  std::erase_if(extras.Properties, [&](const TVCardProperty& property) {
    return property.Name == "X-ABLABEL" && !property.Group.empty() && !groupKept(property);
  });
  return extras;
}

TVCardSource::TVCardSource(std::unique_ptr<TCsvReader> reader) : reader_(std::move(reader)) {}

// The line after the current one must be read to see whether it continues it; a line that does not
// is held in pending_ for the next call. A fold loses its leading blank or tab. A soft break loses
// its trailing "=", and the next line is appended whole.
bool TVCardSource::NextContentLine(TCsvLine& line) {
  if (!hasPending_ && !reader_->Next(pending_)) return false;
  line = pending_;
  hasPending_ = false;
  TCsvLine next;
  while (reader_->Next(next)) {
    const bool folded = !next.Text.empty() && (next.Text[0] == ' ' || next.Text[0] == '\t');
    const bool softBreak = !line.Text.empty() && line.Text.back() == '=' &&
                           VCardIsQuotedPrintable(line.Text.substr(0, line.Text.find(':')));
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

// Lines before a readable BEGIN:VCARD are skipped. Bytes are summed over the card's content lines.
// Past kMaxCardBytes, or on an unreadable line, begin.Readable turns false, yet reading goes on to
// the matching END:VCARD so that the next card starts in its place. Only lines at depth 1 become
// properties, so an AGENT's inner card adds none.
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

// A readable card that gives no field and no extras is passed over. A damaged card is still
// returned, so the caller sees it. The line's text becomes the contact's name, or stays the BEGIN
// line when there is no name.
bool TVCardSource::Next(TImportItem& item) {
  TVCardCard card;
  while (NextCard(card, item.Line)) {
    item.Contact = VCardToContact(card);
    item.Extras = VCardExtras(card, item.Contact);
    // A card with nothing in it (a phone writes one for an entry it emptied) is no contact.
    const TContactTexts& c = item.Contact;
    const bool empty = c.Name.empty() && c.House.empty() && c.Work.empty() && c.Mobile.empty() &&
                       c.Birth.empty() && c.Note.empty() && item.Extras.Properties.empty();
    if (item.Line.Readable && empty) continue;
    item.Line.Text = item.Contact.Name.empty() ? item.Line.Text : item.Contact.Name;
    return true;
  }
  return false;
}

// Only the first line that is not blank decides; an empty reader gives false. Every line read,
// blank ones included, goes back through GiveBack.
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
