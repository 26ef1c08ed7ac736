#include "Sync/SyncCard.h"

#include <set>
#include <sstream>

#include "bkSource/VCardFormat.h"

namespace {

const std::string kEnd = "END:VCARD\r\n";

std::string Trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Digits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// The content lines of the first card, folds joined, without BEGIN and END.
std::optional<std::vector<std::string>> ContentLines(const std::string& text) {
  std::istringstream input(text);
  std::vector<std::string> lines;
  bool begun = false;
  for (std::string line; std::getline(input, line);) {
    line = Trimmed(line);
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

// The properties the contact's own card writes, and so never copied from the original.
bool IsContactProperty(const TVCardProperty& property, const std::set<std::string>& phoneDigits) {
  static const std::set<std::string> kOwn = {"VERSION", "UID", "FN", "N", "BDAY", "NOTE"};
  if (kOwn.contains(property.Name)) return true;
  return property.Name == "TEL" && phoneDigits.contains(Digits(property.Value));
}

std::string ParameterValue(const std::string& value) {
  const bool quote = value.find_first_of(":;") != std::string::npos;
  return quote ? "\"" + value + "\"" : value;
}

// The property as a content line again. Its value was decoded when read, so the parameters
// that said how it was encoded are left out.
std::string ContentLine(const TVCardProperty& property) {
  std::string line = property.Group.empty() ? property.Name : property.Group + "." + property.Name;
  for (const auto& [name, value] : property.Parameters) {
    if (name == "ENCODING" || name == "CHARSET") continue;
    line += ";" + name + "=" + ParameterValue(value);
  }
  return VCardFoldLine(line + ":" + property.Value);
}

}  // namespace

std::optional<TReadCard> ReadServerCard(const std::string& text) {
  const std::optional<std::vector<std::string>> lines = ContentLines(text);
  if (!lines) return std::nullopt;
  TReadCard read;
  for (const std::string& line : *lines) {
    read.Card.Properties.push_back(VCardParseContentLine(line));
    if (read.Card.Properties.back().Name == "UID" && read.Uid.empty())
      read.Uid = VCardUnescape(read.Card.Properties.back().Value);
  }
  read.Texts = VCardToContact(read.Card);
  return read;
}

std::string CardForServer(const TContactTexts& contact, const std::string& uid,
                          const TVCardCard* original) {
  if (original == nullptr) return VCardCard(contact, uid, TVCardVersion::V4);
  TVCardVersion version = TVCardVersion::V3;
  for (const TVCardProperty& property : original->Properties) {
    if (property.Name == "VERSION" && property.Value == "4.0") version = TVCardVersion::V4;
  }
  const TContactTexts before = VCardToContact(*original);
  std::set<std::string> phoneDigits;
  for (const std::string* phone : {&before.House, &before.Work, &before.Mobile}) {
    if (!phone->empty()) phoneDigits.insert(Digits(*phone));
  }
  std::string card = VCardCard(contact, uid, version);
  card.resize(card.size() - kEnd.size());
  for (const TVCardProperty& property : original->Properties) {
    if (!IsContactProperty(property, phoneDigits)) card += ContentLine(property);
  }
  return card + kEnd;
}
