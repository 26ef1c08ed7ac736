#pragma once
// Reads a CSV file line by line, as text, for the import.
//
// The file is streamed: only the line being read and a small look-ahead are held, so a file of
// any size, or one that never ends, is read in bounded memory. Lines end with CR LF, LF or CR.
//
// The encoding is decided once per file. A file that starts with a UTF-8 byte order mark is UTF-8.
// Otherwise the first line that holds a byte above 127, with the lines that follow it up to about
// 64 KiB, is the evidence: when its well-formed UTF-8 sequences of two or more bytes outnumber the
// bytes that are not UTF-8, the file is UTF-8. Cyrillic text in code page 1251 forms such a
// sequence only by chance (a capital followed by "ё", say), while a UTF-8 file stays UTF-8 even
// with a few damaged bytes, which are then reported instead of being read as code page 1251 and
// turning every letter of the file into two wrong ones. Otherwise the file is in a single-byte
// code page: the Western 1252 when more of its bytes above 127 stand alone beside an ASCII letter
// (the accents of "José", "Müller", as a Western spreadsheet saves them) than beside another such
// byte (the letters of a Cyrillic word), else code page 1251, this program's own.
//
// A line that cannot be read as it stands comes out as not Readable, so the import refuses it
// rather than guess: it holds a NUL byte (which would cut a value short), or bytes that are not
// UTF-8 in a UTF-8 file, or more than MaxLineBytes bytes. Its Text shows the line with every such
// byte as U+FFFD, a long one only its beginning.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/InputFile.h"

struct TCsvLine {
  int Number = 0;  // the first line of the file is 1
  std::string Text;  // UTF-8, without the line end
  bool Readable = true;
  bool HoldsNul = false;  // a byte no text holds: it is no line of a text file
};

class TCsvReader {
public:
  static constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;

  // Opens the file and reads its first bytes; a file that cannot be opened or read (a folder,
  // say) fails with the import's error text and the path.
  explicit TCsvReader(const std::string& path);
  ~TCsvReader();
  TCsvReader(const TCsvReader&) = delete;
  TCsvReader& operator=(const TCsvReader&) = delete;

  // The next line; false at the end of the file. A read error fails as the constructor does.
  bool Next(TCsvLine& line);
  // Lines given back come out of Next again, first the first given, before any further line of
  // the file: a look at a file's beginning that must not use it up (a pipe reads only once).
  void GiveBack(const TCsvLine& line) { givenBack_.push_back(line); }

private:
  enum class TEncoding { Undecided, Utf8, Cp1251, Cp1252 };
  struct TRawLine {
    std::string Bytes;  // at most MaxLineBytes of them
    bool TooLong = false;
  };

  int ReadByte();  // -1 at the end of the file
  int PeekByte();
  void FillBuffer();
  bool ReadRawLine(TRawLine& line);
  void SkipRestOfLine();
  void DecideEncoding(const TRawLine& first);
  // The raw line as the text of line (whose room is used again).
  void Decode(const TRawLine& raw, int number, TCsvLine& line) const;
  [[noreturn]] void Fail() const;

  std::string path_;
  TInputFile file_;
  std::vector<char> buffer_;
  std::size_t bufferAt_ = 0;
  std::size_t bufferEnd_ = 0;
  bool endOfFile_ = false;
  bool skipping_ = false;  // the line being read was too long: its rest is still to be skipped
  bool atStart_ = true;
  TEncoding encoding_ = TEncoding::Undecided;
  std::deque<TRawLine> lookAhead_;
  TRawLine raw_;  // the line being read, kept so that its room serves the next one
  std::deque<TCsvLine> givenBack_;
  int number_ = 0;
};

// Joins to record the lines that continue it while one of its quoted values is open (a value with
// a line break, as spreadsheets write it), each after lineBreak. stillOpen tells, from a line's
// text and whether a value was open before it, whether one is open after it. A quote never closed
// would take the rest of the file: a record that grows past MaxLineBytes is not Readable and shows
// only its beginning.
void JoinQuotedLines(TCsvReader& reader, TCsvLine& record, std::string_view lineBreak,
                     bool (*stillOpen)(std::string_view text, bool open));

// The number of lines TCsvReader reads from the file, counted in one quick pass over its bytes,
// for showing progress. Nothing for a file that is not a regular one (its end may never come) or
// that cannot be read.
std::optional<int> CountCsvLines(const std::string& path);
