#pragma once
// The CSV exchange format of the contact list, shared by the export and import jobs and bookctl.
//
// A file is a header line, then one line per contact with six values joined by ";": name, home,
// work, mobile, birthday, note. A value holding ";" or a double quote is quoted with inner quotes
// doubled; in the note, line breaks of any form are written as " ~ ". Files are written in code
// page 1251 or in UTF-8 with a byte order mark, with CR LF line ends (CsvWriter.h); reading also
// accepts UTF-8 files and bare LF or CR line ends (CsvReader.h), and a quoted value that goes on
// over several lines, as a spreadsheet saves a value with line breaks.

#include <string>
#include <string_view>

#include "bkSource/BookData.h"

// In a note, every line break (CR LF, a bare LF or a bare CR) is written as " ~ ", so that a
// value never spans lines; decoding turns " ~ " back into CR LF.
std::string CsvEncodeValue(const std::string& value, bool isNote);
// Cuts the next token from position on; position moves past the separator that ends it.
std::string_view CsvNextToken(std::string_view line, std::size_t& position);
// The token's value, written into value (whose room an import uses again for every line).
void CsvDecodeValue(std::string_view token, bool isNote, std::string& value);
// Whether a quoted value is still open at the end of text, so that the contact goes on in the
// next line (a spreadsheet writes a value with a line break so); open: text goes on a value left
// open before it. A quote inside a value that does not begin with one is an ordinary character.
bool CsvEndsInsideQuotes(std::string_view text, bool open);
// The six values of a line; missing ones are empty, values after the sixth are ignored.
void CsvSplitLine(std::string_view line, TContactTexts& contact);
TContactTexts CsvSplitLine(std::string_view line);
// The line joined from the six encoded values.
std::string CsvJoinLine(const TContactTexts& contact);
// A header line of any of the three languages, whatever its letter case and surrounding blanks.
bool IsCsvHeader(const std::string& line);

// The two encodings an export writes: code page 1251, which every version and the spreadsheets
// of its users read, and UTF-8 with a byte order mark, which holds any text.
enum class TCsvEncoding { Cp1251, Utf8 };

// A line as the file holds it: in the encoding, CR LF at the end.
std::string CsvFileLine(const std::string& line, TCsvEncoding encoding = TCsvEncoding::Cp1251);
// Whether code page 1251 holds every text of the contact.
bool FitsCp1251(const TContactTexts& contact);
