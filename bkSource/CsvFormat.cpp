#include "bkSource/CsvFormat.h"

#include <algorithm>
#include <array>

#include "LocalDb/UCodePage1251.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr char kSeparator = ';';
constexpr char kQuote = '"';
const std::string kLineBreak = "\r\n";
const std::string kNoteBreak = " ~ ";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Blanks and control characters around the text go.
std::string_view Trim(std::string_view text) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string UpperCase(std::string_view utf8) { return Cp1251UpperCase(Utf8ToCp1251(utf8)); }

// Every line break of the note becomes " ~ ". The program stores CR LF, but notes written by other
// programs may hold a bare LF or CR, and any of them left in the value would end the CSV line.
std::string NoteBreaksEncoded(const std::string& note) {
  std::string text;
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (note[i] != '\r' && note[i] != '\n') {
      text += note[i];
      continue;
    }
    if (note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n') ++i;
    text += kNoteBreak;
  }
  return text;
}

}  // namespace

std::string CsvEncodeValue(const std::string& value, bool isNote) {
  const std::string text = isNote ? NoteBreaksEncoded(value) : value;
  if (text.find(kSeparator) == std::string::npos && text.find(kQuote) == std::string::npos) {
    return text;
  }
  return kQuote + ReplaceAll(text, "\"", "\"\"") + kQuote;
}

std::string_view CsvNextToken(std::string_view line, std::size_t& position) {
  const std::size_t start = std::min(position, line.size());
  const bool quoted = start < line.size() && line[start] == kQuote;
  bool insideQuotes = false;
  std::size_t end = start;
  if (quoted) {
    for (; end < line.size() && (line[end] != kSeparator || insideQuotes); ++end) {
      if (line[end] == kQuote) insideQuotes = !insideQuotes;
    }
  } else {
    end = std::min(line.find(kSeparator, start), line.size());
  }
  position = end + 1;
  return line.substr(start, end - start);
}

void CsvDecodeValue(std::string_view token, bool isNote, std::string& value) {
  if (!token.empty() && token.front() == kQuote && token.back() == kQuote) {
    value.clear();
    for (std::size_t i = 1; i < token.size(); ++i) {
      if (token[i] != kQuote) {
        value += token[i];
      } else if (i + 1 < token.size() && token[i + 1] == kQuote) {
        value += kQuote;
        ++i;
      } else {
        break;  // the closing quote; what follows it is dropped
      }
    }
  } else {
    value.assign(token);
  }
  if (isNote && value.find(kNoteBreak) != std::string::npos) {
    value = ReplaceAll(value, kNoteBreak, kLineBreak);
  }
}

bool CsvEndsInsideQuotes(std::string_view text, bool open) {
  // Every line of an import passes here, and nearly none holds a quote.
  if (!open && text.find(kQuote) == std::string_view::npos) return false;
  // As CsvNextToken reads: only a value that begins with a quote is quoted.
  bool quotedValue = open;
  bool atValueStart = !open;
  for (const char c : text) {
    if (atValueStart) {
      atValueStart = false;
      quotedValue = c == kQuote;
      open = quotedValue;
      if (quotedValue) continue;
    }
    if (c == kSeparator && !open) {
      atValueStart = true;
    } else if (c == kQuote && quotedValue) {
      open = !open;
    }
  }
  return open;
}

void CsvSplitLine(std::string_view line, TContactTexts& contact) {
  std::size_t position = 0;
  std::string* const values[] = {&contact.Name,   &contact.House, &contact.Work,
                                 &contact.Mobile, &contact.Birth, &contact.Note};
  for (int i = 0; i < 6; ++i) CsvDecodeValue(CsvNextToken(line, position), i == 5, *values[i]);
}

TContactTexts CsvSplitLine(std::string_view line) {
  TContactTexts contact;
  CsvSplitLine(line, contact);
  return contact;
}

std::string CsvJoinLine(const TContactTexts& contact) {
  const std::string separator(1, kSeparator);
  return CsvEncodeValue(contact.Name, false) + separator + CsvEncodeValue(contact.House, false) +
         separator + CsvEncodeValue(contact.Work, false) + separator +
         CsvEncodeValue(contact.Mobile, false) + separator + CsvEncodeValue(contact.Birth, false) +
         separator + CsvEncodeValue(contact.Note, true);
}

bool IsCsvHeader(const std::string& line) {
  // Every line of an import passes here, so the headers are upper-cased once, and a line whose
  // first letter or length rules out every header is not upper-cased at all: its code page 1251
  // form has at least one byte per UTF-8 lead byte and at most one per byte.
  static const std::array<std::string, 3> headers = {UpperCase(TextRus().CsvHeader),
                                                     UpperCase(TextUkr().CsvHeader),
                                                     UpperCase(TextEng().CsvHeader)};
  static const std::size_t longest =
      std::max({headers[0].size(), headers[1].size(), headers[2].size()});
  const std::string_view trimmed = Trim(line);
  const std::string first = UpperCase(Utf8Prefix(trimmed, 1));
  if (first.empty() || std::none_of(headers.begin(), headers.end(), [&](const std::string& header) {
        return header.front() == first.front();
      })) {
    return false;
  }
  // Counted only as far as a header could reach: a contact's line is mostly longer.
  std::size_t leadBytes = 0;
  for (const char c : trimmed) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++leadBytes > longest) return false;
  }
  const auto mayBe = [&](const std::string& header) {
    return leadBytes <= header.size() && header.size() <= trimmed.size();
  };
  if (std::none_of(headers.begin(), headers.end(), mayBe)) return false;
  const std::string upper = UpperCase(trimmed);
  return std::find(headers.begin(), headers.end(), upper) != headers.end();
}

std::string CsvFileLine(const std::string& line, TCsvEncoding encoding) {
  return (encoding == TCsvEncoding::Utf8 ? line : Utf8ToCp1251(line)) + kLineBreak;
}

bool FitsCp1251(const TContactTexts& contact) {
  for (const std::string* text : {&contact.Name, &contact.House, &contact.Work, &contact.Mobile,
                                  &contact.Birth, &contact.Note}) {
    if (!FitsCp1251(*text)) return false;
  }
  return true;
}
