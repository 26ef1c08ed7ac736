/*
 * Turns a contact's kept vCard properties into label and value pairs for display. ReadableExtras
 * first collects the X-ABLABEL labels by group, then walks the properties in their stored order.
 * For each property, KnownName gives the translated label, TypeText adds the type or the group's
 * label, and ReadableValue unescapes and flattens the value. The result keeps the input's order
 * and its duplicates, one entry per listed property.
 */
#include "bkSource/ReadableExtras.h"

#include <map>

#include "bkSource/ExtrasTexts.h"
#include "bkSource/ImportedPhones.h"
#include "bkSource/VCardReader.h"

namespace {

// The current language's name of a property; empty for one it has no name for.
std::string KnownName(const std::string& property) {
  // The map is rebuilt on each call, so the names follow whatever language is current at that
  // moment.
  const TExtrasTexts& texts = CurrentOf(ExtrasTexts);
  const std::map<std::string, const std::string*> names = {{"EMAIL", &texts.Email},
                                                           {"ADR", &texts.Address},
                                                           {"LABEL", &texts.AddressLabel},
                                                           {"ORG", &texts.Organization},
                                                           {"TITLE", &texts.JobTitle},
                                                           {"ROLE", &texts.Role},
                                                           {"URL", &texts.WebPage},
                                                           {"PHOTO", &texts.Photo},
                                                           {"LOGO", &texts.Photo},
                                                           {"NICKNAME", &texts.Nickname},
                                                           {"TEL", &texts.Telephone},
                                                           {"BDAY", &texts.Birthday},
                                                           {"ANNIVERSARY", &texts.Anniversary},
                                                           {"UID", &texts.CardId},
                                                           {"IMPP", &texts.Messenger},
                                                           {"CATEGORIES", &texts.Categories}};
  // The lookup is exact, so "email" in lower case gets no known name and is listed by its own
  // name.
  const auto found = names.find(property);
  return found == names.end() ? std::string() : *found->second;
}

// What a type says to a reader: "internet" and "pref" say nothing, nor does a picture's format.
std::string TypeText(const TVCardProperty& property,
                     const std::map<std::string, std::string>& groupLabels) {
  // A group label wins over the TYPE values. Both sides are upper-cased, so a property in group
  // item1 whose X-ABLABEL reads "Work" shows "(Work)" whatever its types.
  const auto label = groupLabels.find(AsciiUpper(property.Group));
  if (label != groupLabels.end()) return label->second;
  if (property.Name == "PHOTO" || property.Name == "LOGO") return {};
  std::string text;
  for (const std::string& type : property.Values("TYPE")) {
    if (type == "internet" || type == "pref") continue;
    // The TYPE values keep their order: home, internet and pref give "home"; work and voice give
    // "work, voice".
    text += (text.empty() ? "" : ", ") + type;
  }
  return text;
}

// The parts of a structured value, unescaped, joined by commas; empty parts left out.
std::string JoinedParts(const std::string& value) {
  std::string joined;
  std::string part;
  const auto flush = [&] {
    const std::string text = TrimmedBlanks(VCardUnescape(part));
    if (!text.empty()) joined += (joined.empty() ? "" : ", ") + text;
    part.clear();
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    // An escaped pair is copied whole, so "\;" stays inside its part and is unescaped only at
    // flush. A lone backslash at the end is copied as an ordinary character.
    if (value[i] == '\\' && i + 1 < value.size()) {
      part += value.substr(i++, 2);
    } else if (value[i] == ';') {
      flush();
    } else {
      part += value[i];
    }
  }
  // The last part has no ';' after it. For example ";;Main St 1;Town;;12345;" gives "Main St 1,
  // Town, 12345".
  flush();
  return joined;
}

// A value on one line: its line breaks as ", ".
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      line += ", ";
      // A CR LF pair gives one separator, not two, while a lone CR or LF gives one each: "a\r\nb"
      // becomes "a, b".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

// "_$!<Work>!$_", as a phone maker writes its own labels, reads "Work".
std::string LabelText(const std::string& label) {
  // The length check above 8 leaves "_$!<>!$_" itself unchanged rather than turning it into an
  // empty label.
  if (label.size() > 8 && label.starts_with("_$!<") && label.ends_with(">!$_"))
    return label.substr(4, label.size() - 8);
  return label;
}

std::string ReadableValue(const TVCardProperty& property) {
  const bool picture = property.Name == "PHOTO" || property.Name == "LOGO";
  // Only an embedded picture (one with an ENCODING parameter or a data: URI) becomes the word. A
  // picture given by a plain link is shown as its text.
  if (picture && (property.Parameters.contains("ENCODING") || property.Value.starts_with("data:")))
    return CurrentOf(ExtrasTexts).PictureValue;
  // N is split into parts too, even though KnownName has no name for it.
  if (property.Name == "ADR" || property.Name == "ORG" || property.Name == "N")
    return OneLine(JoinedParts(property.Value));
  return OneLine(VCardUnescape(property.Value));
}

}  // namespace

std::vector<TReadableDetail> ReadableExtras(const TContactExtras& extras) {
  std::map<std::string, std::string> groupLabels;
  for (const TVCardProperty& property : extras.Properties) {
    // A first pass, so a label is known even when its X-ABLABEL comes after the property it
    // labels. A later label for the same group replaces an earlier one.
    if (property.Name == "X-ABLABEL" && !property.Group.empty())
      groupLabels[AsciiUpper(property.Group)] = LabelText(VCardUnescape(property.Value));
  }
  std::vector<TReadableDetail> details;
  for (const TVCardProperty& property : extras.Properties) {
    if (property.Name == "X-ABLABEL" || property.Name == "PRODID") continue;
    std::string label = KnownName(property.Name);
    // A CSV column takes its X-HEADER parameter as the label, with no type suffix, and falls back
    // to the property name when that parameter is missing.
    if (property.Name == "X-CSV-COLUMN") {
      const auto header = property.Parameters.find("X-HEADER");
      label = header == property.Parameters.end() ? property.Name : header->second;
    } else if (label.empty()) {
      label = property.Name;
    } else if (const std::string type = TypeText(property, groupLabels); !type.empty()) {
      label += " (" + type + ")";
    }
    details.push_back({label, ReadableValue(property)});
  }
  return details;
}
