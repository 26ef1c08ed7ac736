/*
 * Writes contacts as vCard 3.0 or 4.0 and converts what the book and vCard hold differently. It
 * splits a full name into family, given and additional parts and joins them back, writes birthdays
 * with or without a year, derives stable UIDs, and escapes and folds text. VCardCard drives the
 * output: UID, FN, N, the filled phones, birthday and note, then every kept extra property put
 * into the target version. Each property goes through Property or VCardFoldLine, so every line is
 * folded and ends in CRLF.
 */
#include "bkSource/VCardFormat.h"

#include <array>
#include <cstdio>
#include <vector>

#include "LocalDb/UDateTime.h"
#include "bkSource/BookFields.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/YearlessBirthday.h"

namespace {

// Folding counts octets, not characters; a continuation line's leading space takes one of the 75.
constexpr std::size_t kFoldOctets = 75;
const std::string kLineEnd = "\r\n";

// Splits on runs of spaces and tabs and keeps no empty word: "a  b" gives two words, and a text of
// blanks only gives none.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const std::size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? text.size() : end;
  }
  return words;
}

// Endings of Ukrainian and Russian patronymics.
bool LooksLikePatronymic(const std::string& word) {
  static const std::array<std::string, 7> kEndings = {"ович", "евич", "ївна", "івна",
                                                      "овна", "евна", "ична"};
  for (const std::string& ending : kEndings) {
    // The word must be longer than the ending, so an ending standing alone is not taken for a
    // patronymic.
    if (word.size() > ending.size() && word.ends_with(ending)) return true;
  }
  return false;
}

// Joins words[from, to) with single spaces; an empty range gives an empty text.
std::string Joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

// Octets of the UTF-8 sequence its lead byte begins; 1 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
  // Four-byte leads are F0 to F7, three-byte E0 to EF and two-byte C0 to DF; continuation bytes
  // and F8 and above count as one octet, so a fold never falls inside a well-formed sequence.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Folds each byte into the hash starting from the given seed; VCardUid runs it with two seeds to
// fill 128 bits.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// Spreads every input bit over the whole word (the finaliser of SplitMix64), so that keys next to
// each other give UIDs that differ throughout.
std::uint64_t Mixed(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

std::string Property(const std::string& nameAndParameters, const std::string& value) {
  return VCardFoldLine(nameAndParameters + ":" + value);
}

// An inline binary value in the version's form: 3.0 marks it ENCODING=b with the picture's
// format as TYPE; 4.0 knows no ENCODING and writes a "data:" URI with the media type.
TVCardProperty InVersion(TVCardProperty property, TVCardVersion version) {
  // SOUND takes an audio media type; every other property takes an image type.
  const std::string mediaKind = property.Name == "SOUND" ? "audio/" : "image/";
  // Example, 3.0 to 4.0: PHOTO;ENCODING=b;TYPE=JPEG with value X becomes
  // PHOTO:data:image/jpeg;base64,X; without TYPE the media part stays empty.
  if (version == TVCardVersion::V4 && property.Parameters.contains("ENCODING")) {
    const auto type = property.Parameters.find("TYPE");
    const std::string media =
        type == property.Parameters.end() ? "" : mediaKind + AsciiLower(type->second);
    property.Parameters.erase("ENCODING");
    if (type != property.Parameters.end()) property.Parameters.erase(type);
    property.Value = "data:" + media + ";base64," + property.Value;
  } else if (version == TVCardVersion::V3 && AsciiLower(property.Value.substr(0, 5)) == "data:") {
    const std::size_t marker = property.Value.find(";base64,");
    if (marker == std::string::npos) return property;
    const std::string media = property.Value.substr(5, marker - 5);
    property.Parameters.erase("VALUE");
    property.Parameters.emplace("ENCODING", "b");
    if (media.find('/') != std::string::npos)
      property.Parameters.emplace("TYPE", AsciiUpper(media.substr(media.find('/') + 1)));
    property.Value = property.Value.substr(marker + 8);
  }
  return property;
}

// 4.0 writes a birthday without a year as "--MMDD". 3.0 has no form for it, so its year 1604 is
// written and named as the omitted year, as address book programs do.
std::string BirthdayProperty(TDateTime birthday, TVCardVersion version) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(birthday, year, month, day);
  // A birthday with its year is written whole in the version's form; only a yearless one needs the
  // cases below.
  if (!IsYearlessBirthday(birthday))
    return Property("BDAY", VCardBirthday(year, month, day, version));
  if (version == TVCardVersion::V3) {
    // The parameter names the stored placeholder year, so a reader that honours it can drop the
    // year again.
    return Property("BDAY;X-APPLE-OMIT-YEAR=" + std::to_string(year),
                    VCardBirthday(year, month, day, version));
  }
  std::array<char, 16> text{};
  // Example: a yearless 5 March gives "--0305".
  std::snprintf(text.data(), text.size(), "--%02d%02d", month, day);
  return Property("BDAY", text.data());
}

}  // namespace

TVCardName VCardSplitName(const std::string& name) {
  const std::vector<std::string> words = Words(name);
  // No words give all parts empty; a single word is taken as the given name.
  if (words.empty()) return {};
  if (words.size() == 1) return {"", words[0], ""};
  // Three or more words ending in a patronymic are read family first: "F G P" gives family F,
  // given G and additional P. Otherwise the last word is the family and the first the given name,
  // and any words between them are additional.
  if (words.size() >= 3 && LooksLikePatronymic(words.back())) {
    return {words[0], words[1], Joined(words, 2, words.size())};
  }
  return {words.back(), words.front(), Joined(words, 1, words.size() - 1)};
}

std::string VCardJoinName(const TVCardName& name) {
  const std::vector<std::string> additional = Words(name.Additional);
  // Family-first order is chosen when a family is set and the additional part ends in a
  // patronymic, mirroring VCardSplitName, so a split name joins back to the same words.
  const bool patronymic =
      !name.Family.empty() && !additional.empty() && LooksLikePatronymic(additional.back());
  const std::vector<std::string> order =
      patronymic ? std::vector{name.Family, name.Given, name.Additional}
                 : std::vector{name.Given, name.Additional, name.Family};
  std::string joined;
  for (const std::string& part : order) {
    const std::vector<std::string> words = Words(part);
    const std::string trimmed = Joined(words, 0, words.size());
    // Empty parts are skipped, so no doubled spaces appear.
    if (!trimmed.empty()) joined += (joined.empty() ? "" : " ") + trimmed;
  }
  return joined;
}

std::string VCardEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Backslash, comma and semicolon get a backslash before them; a line break, whether CR, LF or
    // CRLF, becomes the two characters backslash and n.
    if (c == '\\' || c == ',' || c == ';') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\r' || c == '\n') {
      escaped += "\\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string VCardFoldLine(std::string_view line) {
  std::string folded;
  std::size_t room = kFoldOctets;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(line[at]));
    length = std::min(length, line.size() - at);
    // When the next whole UTF-8 sequence doesn't fit, CRLF and a space open a continuation line,
    // whose room is one octet less because of that space.
    if (length > room) {
      folded += kLineEnd + " ";
      room = kFoldOctets - 1;
    }
    folded.append(line.substr(at, length));
    room -= length;
    at += length;
  }
  return folded + kLineEnd;
}

std::string VCardBirthday(int year, int month, int day, TVCardVersion version) {
  std::array<char, 16> text{};
  // 4.0 writes the basic form 19800315, 3.0 the extended form 1980-03-15.
  const char* form = version == TVCardVersion::V4 ? "%04d%02d%02d" : "%04d-%02d-%02d";
  std::snprintf(text.data(), text.size(), form, year, month, day);
  return text.data();
}

bool VCardReadYearlessBirthday(std::string_view value, TDateTime& date) {
  // Accepts "--MMDD" and "--MM-DD" ("--03-15" becomes "0315"); any other form, or a month and day
  // TryEncodeYearlessBirthday rejects, gives false.
  if (!value.starts_with("--")) return false;
  std::string digits(value.substr(2));
  if (digits.size() == 5 && digits[2] == '-') digits.erase(2, 1);
  if (digits.size() != 4) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return TryEncodeYearlessBirthday(std::stoi(digits.substr(0, 2)), std::stoi(digits.substr(2, 2)),
                                   date);
}

std::string VCardUid(std::string_view bookIdentity, std::int32_t key) {
  const std::string keyText = std::to_string(key);
  std::string input(bookIdentity);
  // A zero byte separates identity from key, so identity "a1" with key 2 cannot collide with
  // identity "a" and key 12.
  input += '\0';
  input += keyText;
  // The second seed is the first with its 32-bit halves swapped; each hash then fills one half of
  // the 128 bits.
  const std::array<std::uint64_t, 2> halves = {Mixed(Fnv1a(input, 0xCBF29CE484222325ULL)),
                                               Mixed(Fnv1a(input, 0x84222325CBF29CE4ULL))};
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Bytes are taken from each half low byte first.
    bytes[i] = static_cast<unsigned char>(halves[i / 8] >> (8 * (i % 8)));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x80);  // version 8
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC's variant
  std::string uid = "urn:uuid:";
  static const char* const kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout of a UUID.
    if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
    uid += kHex[bytes[i] >> 4];
    uid += kHex[bytes[i] & 0x0F];
  }
  return uid;
}

std::string VCardContactUid(const TContactExtras* extras, std::string_view bookIdentity,
                            std::int32_t key) {
  // A non-empty UID kept in the contact's extras wins, so the card keeps that identity; otherwise
  // one is derived from book and key, the same on every export.
  for (const TVCardProperty& property :
       extras ? extras->Properties : std::vector<TVCardProperty>{}) {
    if (property.Name == "UID" && !property.Value.empty()) return property.Value;
  }
  return VCardUid(bookIdentity, key);
}

std::string VCardCard(const TContactTexts& contact, const std::string& uid, TVCardVersion version,
                      const TContactExtras& extras) {
  const TVCardName name = VCardSplitName(contact.Name);
  std::string card = "BEGIN:VCARD" + kLineEnd;
  card += version == TVCardVersion::V4 ? "VERSION:4.0" + kLineEnd : "VERSION:3.0" + kLineEnd;
  card += Property("UID", uid);
  card += Property("FN", VCardEscape(contact.Name));
  // N takes family, given and additional, with the prefix and suffix parts left empty.
  card += Property("N", VCardEscape(name.Family) + ";" + VCardEscape(name.Given) + ";" +
                            VCardEscape(name.Additional) + ";;");
  const std::array<std::pair<const std::string*, const char*>, 3> phones = {
      {{&contact.House, "home"}, {&contact.Work, "work"}, {&contact.Mobile, "cell"}}};
  for (const auto& [number, type] : phones) {
    // Only filled numbers are written, typed home, work or cell.
    if (!number->empty()) card += Property(std::string("TEL;TYPE=") + type, VCardEscape(*number));
  }
  TDateTime birthday = 0;
  // A birthday text that can't be read is left out rather than failing the card.
  if (!contact.Birth.empty() && TryReadBirthday(contact.Birth, birthday)) {
    card += BirthdayProperty(birthday, version);
  }
  if (!contact.Note.empty()) card += Property("NOTE", VCardEscape(contact.Note));
  for (const TVCardProperty& property : extras.Properties) {
    // The extras' own UID is skipped because the UID line was already written near the top.
    if (property.Name != "UID")
      card += VCardFoldLine(VCardContentLine(InVersion(property, version)));
  }
  return card + "END:VCARD" + kLineEnd;
}
