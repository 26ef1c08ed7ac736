#include "bkSource/CsvReader.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "bkSource/CodePage1252.h"
#include "bkSource/TextIntface.h"

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
constexpr std::size_t kEvidenceBytes = std::size_t{64} << 10;
// As much of a line that is too long as the user is shown of it.
constexpr std::size_t kShownBytes = 256;
const std::string kByteOrderMark = "\xEF\xBB\xBF";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool HasHighByte(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Visits each UTF-8 sequence of the bytes: its offset, its length, and whether it is well formed
// (a malformed one is as long as ICU takes it to be: one byte, or a cut sequence).
template <typename TVisit>
void ForEachUtf8Sequence(std::string_view bytes, TVisit visit) {
  const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t at = 0; at < length;) {
    const std::int32_t start = at;
    UChar32 codePoint = 0;
    U8_NEXT(text, at, length, codePoint);
    visit(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start), codePoint >= 0);
  }
}

struct TEncodingEvidence {
  std::size_t WellFormed = 0;  // UTF-8 sequences of two bytes or more
  std::size_t Malformed = 0;
  // Of the bytes above 127: those beside another one, as the letters of a Cyrillic word in code
  // page 1251 are, and those alone beside an ASCII letter, as a Western accented letter is
  // ("José", "Müller").
  std::size_t InRuns = 0;
  std::size_t AmongAsciiLetters = 0;
};

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool IsAsciiLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

void AddEvidence(TEncodingEvidence& evidence, std::string_view bytes) {
  ForEachUtf8Sequence(bytes, [&](std::size_t, std::size_t length, bool wellFormed) {
    if (!wellFormed) {
      ++evidence.Malformed;
    } else if (length > 1) {
      ++evidence.WellFormed;
    }
  });
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!IsHigh(bytes[i])) continue;
    const char before = i > 0 ? bytes[i - 1] : ' ';
    const char after = i + 1 < bytes.size() ? bytes[i + 1] : ' ';
    if (IsHigh(before) || IsHigh(after)) {
      ++evidence.InRuns;
    } else if (IsAsciiLetter(before) || IsAsciiLetter(after)) {
      ++evidence.AmongAsciiLetters;
    }
  }
}

// The bytes as UTF-8 with each malformed sequence replaced; damaged tells whether there was one.
std::string RepairedUtf8(std::string_view bytes, bool& damaged) {
  std::string text;
  text.reserve(bytes.size());
  ForEachUtf8Sequence(bytes, [&](std::size_t start, std::size_t length, bool wellFormed) {
    text += wellFormed ? bytes.substr(start, length) : std::string_view(kReplacement);
    damaged = damaged || !wellFormed;
  });
  return text;
}

// A NUL would end the value at that place further on, so it is shown as U+FFFD.
std::string WithoutNul(std::string text, bool& replaced) {
  for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    text.replace(at, 1, kReplacement);
    replaced = true;
  }
  return text;
}

}  // namespace

TCsvReader::TCsvReader(const std::string& path) : path_(path), file_(path), buffer_(kBufferBytes) {
  if (!file_.IsOpen()) Fail();
  FillBuffer();  // a folder opens, and fails only here
}

TCsvReader::~TCsvReader() = default;

void TCsvReader::Fail() const { throw EGeneral(CurrentTexts().ImportError + ": " + path_); }

void TCsvReader::FillBuffer() {
  const std::int64_t count = file_.Read(buffer_.data(), buffer_.size());
  if (count < 0) Fail();
  bufferAt_ = 0;
  bufferEnd_ = static_cast<std::size_t>(count);
  endOfFile_ = count == 0;
}

int TCsvReader::PeekByte() {
  if (bufferAt_ == bufferEnd_ && !endOfFile_) FillBuffer();
  if (bufferAt_ == bufferEnd_) return -1;
  return static_cast<unsigned char>(buffer_[bufferAt_]);
}

int TCsvReader::ReadByte() {
  const int byte = PeekByte();
  if (byte >= 0) ++bufferAt_;
  return byte;
}

bool TCsvReader::ReadRawLine(TRawLine& line) {
  if (skipping_) SkipRestOfLine();
  line.Bytes.clear();  // its room stays for the next line
  line.TooLong = false;
  if (PeekByte() < 0) return false;
  for (int byte = PeekByte(); byte >= 0; byte = PeekByte()) {
    if (byte == '\r' || byte == '\n') {
      ++bufferAt_;
      if (byte == '\r' && PeekByte() == '\n') ++bufferAt_;
      return true;
    }
    if (line.Bytes.size() == MaxLineBytes) {
      // Reported now, so that a file without line ends is refused at once; the rest of the line
      // is passed over on the next read.
      line.TooLong = true;
      skipping_ = true;
      return true;
    }
    // The line's bytes up to its end, the buffer's end or the longest line, in one piece.
    const char* const begin = buffer_.data() + bufferAt_;
    const std::size_t room = std::min(bufferEnd_ - bufferAt_, MaxLineBytes - line.Bytes.size());
    const char* const end =
        std::find_if(begin, begin + room, [](char c) { return c == '\r' || c == '\n'; });
    line.Bytes.append(begin, end);
    bufferAt_ += static_cast<std::size_t>(end - begin);
  }
  return true;
}

void TCsvReader::SkipRestOfLine() {
  int byte = ReadByte();
  while (byte >= 0 && byte != '\r' && byte != '\n') byte = ReadByte();
  if (byte == '\r' && PeekByte() == '\n') ReadByte();
  skipping_ = false;
}

void TCsvReader::DecideEncoding(const TRawLine& first) {
  TEncodingEvidence evidence;
  AddEvidence(evidence, first.Bytes);
  // Each line counts one byte more, so that a run of empty lines also ends the look-ahead; a
  // line that is too long ends it too, since its end may never come.
  std::size_t gathered = first.Bytes.size() + 1;
  bool more = !first.TooLong;
  TRawLine next;
  while (more && gathered < kEvidenceBytes && ReadRawLine(next)) {
    AddEvidence(evidence, next.Bytes);
    gathered += next.Bytes.size() + 1;
    more = !next.TooLong;
    lookAhead_.push_back(std::move(next));
  }
  if (evidence.WellFormed > evidence.Malformed) {
    encoding_ = TEncoding::Utf8;
  } else {
    encoding_ = evidence.AmongAsciiLetters > evidence.InRuns ? TEncoding::Cp1252 : TEncoding::Cp1251;
  }
}

bool TCsvReader::Next(TCsvLine& line) {
  if (!givenBack_.empty()) {
    line = std::move(givenBack_.front());
    givenBack_.pop_front();
    return true;
  }
  TRawLine& raw = raw_;
  if (!lookAhead_.empty()) {
    raw = std::move(lookAhead_.front());
    lookAhead_.pop_front();
  } else if (!ReadRawLine(raw)) {
    return false;
  }
  if (atStart_ && raw.Bytes.starts_with(kByteOrderMark)) {
    raw.Bytes.erase(0, kByteOrderMark.size());
    encoding_ = TEncoding::Utf8;
  }
  atStart_ = false;
  if (encoding_ == TEncoding::Undecided && HasHighByte(raw.Bytes)) DecideEncoding(raw);
  Decode(raw, ++number_, line);
  return true;
}

void TCsvReader::Decode(const TRawLine& raw, int number, TCsvLine& line) const {
  const std::string_view bytes =
      raw.TooLong ? std::string_view(raw.Bytes).substr(0, kShownBytes) : std::string_view(raw.Bytes);
  bool damaged = raw.TooLong;
  // An undecided file has shown no byte above 127 yet, and ASCII reads alike in both encodings.
  if (encoding_ == TEncoding::Cp1251) {
    Cp1251ToUtf8(bytes, line.Text);
  } else if (encoding_ == TEncoding::Cp1252) {
    Cp1252ToUtf8(bytes, line.Text);
  } else if (IsValidUtf8(bytes)) {
    line.Text.assign(bytes);  // what nearly every line of a UTF-8 file is: nothing to repair
  } else {
    line.Text = RepairedUtf8(bytes, damaged);
  }
  line.HoldsNul = false;
  line.Text = WithoutNul(std::move(line.Text), line.HoldsNul);
  if (raw.TooLong) line.Text += "...";
  line.Number = number;
  line.Readable = !damaged && !line.HoldsNul;
}

void JoinQuotedLines(TCsvReader& reader, TCsvLine& record, std::string_view lineBreak,
                     bool (*stillOpen)(std::string_view text, bool open)) {
  TCsvLine line;
  bool open = stillOpen(record.Text, false);
  while (open && record.Text.size() <= TCsvReader::MaxLineBytes && reader.Next(line)) {
    record.Text.append(lineBreak);
    record.Text += line.Text;
    record.Readable = record.Readable && line.Readable;
    open = stillOpen(line.Text, open);
  }
  if (record.Text.size() > TCsvReader::MaxLineBytes) {
    record.Readable = false;
    std::size_t shown = kShownBytes;  // cut between two characters
    while (shown > 0 && (static_cast<unsigned char>(record.Text[shown]) & 0xC0) == 0x80) --shown;
    record.Text.resize(shown);
    record.Text += "...";
  }
}

std::optional<int> CountCsvLines(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  TInputFile file(path);
  std::vector<char> buffer(kBufferBytes);
  int lines = 0;
  bool afterCr = false;
  bool lineOpen = false;  // bytes read since the last line end
  for (std::int64_t count; (count = file.Read(buffer.data(), buffer.size())) != 0;) {
    if (count < 0) return std::nullopt;
    for (std::int64_t i = 0; i < count; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      // CR LF, LF and a lone CR each end one line, as ReadRawLine takes them.
      if (c == '\r' || (c == '\n' && !afterCr)) ++lines;
      lineOpen = c != '\r' && c != '\n';
      afterCr = c == '\r';
    }
  }
  return lines + (lineOpen ? 1 : 0);
}
