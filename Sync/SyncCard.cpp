/*
 * Turns a server's vCard text into the book's contact, and a contact back into card text.
 * ContentLines takes the first card out of the text and joins its folded lines. ReadServerCard
 * parses those lines, keeps the first UID and the version, and builds texts and extras from all
 * the properties.
 */
#include "Sync/SyncCard.h"

#include <sstream>
#include <vector>

#include "bkSource/VCardReader.h"

namespace {

// Only ASCII a to z change; other bytes, UTF-8 included, stay as they are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The content lines of the first card, folds joined, without BEGIN and END; nothing when the text
// holds no whole card.
std::optional<std::vector<std::string>> ContentLines(const std::string& text) {
  std::istringstream input(text);
  std::vector<std::string> lines;
  bool begun = false;
  for (std::string line; std::getline(input, line);) {
    // Drops the CR of a CRLF ending, so that "END:VCARD\r" still matches.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line starting with a space or tab continues the last kept line without that character:
    // "NOTE:ab" then " cd" give "NOTE:abcd".
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back() += line.substr(1);
      continue;
    }
    const std::string upper = Upper(line);
    if (upper == "BEGIN:VCARD") {
      begun = true;
    } else if (upper == "END:VCARD" && begun) {
      return lines;
    } else if (begun && !line.empty()) {
      lines.push_back(line);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TReadCard> ReadServerCard(const std::string& text) {
  const std::optional<std::vector<std::string>> lines = ContentLines(text);
  if (!lines) return std::nullopt;
  TVCardCard card;
  TReadCard read;
  for (const std::string& line : *lines) {
    TVCardProperty property = VCardParseContentLine(line);
    if (property.Name == "UID" && read.Uid.empty()) read.Uid = VCardUnescape(property.Value);
    // Any VERSION other than "4.0", such as "3.0", marks the card V3; a card without one stays V4.
    if (property.Name == "VERSION" && property.Value != "4.0") read.Version = TVCardVersion::V3;
    card.Properties.push_back(std::move(property));
  }
  read.Texts = VCardToContact(card);
  read.Extras = VCardExtras(card, read.Texts);
  return read;
}

std::string CardForServer(const TContactTexts& contact, const std::string& uid,
                          const TContactExtras& extras, TVCardVersion version) {
  return VCardCard(contact, uid, version, extras);
}
