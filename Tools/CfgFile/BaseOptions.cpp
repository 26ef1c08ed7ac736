#include "Tools/CfgFile/BaseOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "Platform/InputFile.h"
#include "Platform/ReplacementFile.h"

namespace {

const char* const kUnit = "Tools/CfgFile/BaseOptions";

std::string ErrnoText(int error) { return std::strerror(error); }

// Reads the whole file into bytes; false when it is missing. Throws when it exists but cannot
// be read (no permission, a folder, an I/O error).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  TInputFile file(path);
  if (!file.IsOpen()) {
    if (file.Error() == ENOENT) return false;
    throw EGeneral("Cannot open " + path + ": " + ErrnoText(file.Error()));
  }
  bytes.clear();
  if (!file.ReadAll(bytes)) throw EGeneral("Cannot read " + path + ": " + ErrnoText(file.Error()));
  return true;
}

// Replaces target by a file holding bytes: the new file is complete and on the disk before it
// takes the old one's name, so a crash at any moment leaves one of the two whole. The new file
// is never more open to others than the old one was.
void ReplaceFile(const std::string& target, const std::string& bytes) {
  if (IsReadOnlyFile(target)) throw EGeneral("The settings file is read-only: " + target);
  TReplacementFile file(target);
  if (!(file.IsOpen() && file.TakeTargetMode() && file.Write(bytes.data(), bytes.size()) &&
        file.Commit()))
    throw EGeneral("Cannot write " + target + ": " + ErrnoText(file.Error()));
}

// The file a rewrite replaces: the target of a symbolic link rather than the link itself.
std::string ResolvedTarget(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const auto target = std::filesystem::canonical(path, error);
    if (!error) return target.string();
  }
  return path;
}

// The text without the blanks and control characters around it.
std::string_view TrimmedView(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string_view(first, last) : std::string_view();
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string TrimBlanks(const std::string& text) { return std::string(TrimmedView(text)); }

// ---- TIniContents ----

TIniContents::TIniContents(std::string fileName) : fileName_(std::move(fileName)) {
  std::string bytes;
  if (!ReadWholeFile(fileName_, bytes)) return;
  std::string_view text = bytes;
  if (text.starts_with(kUtf8ByteOrderMark)) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
    // A mark before text that is no UTF-8 was put before the code page's own bytes.
    if (IsValidUtf8(text)) {
      Parse(Utf8ToCp1251(text));
      return;
    }
  }
  Parse(text);
}

void TIniContents::Parse(std::string_view bytes) {
  TSection* section = nullptr;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    ParseLine(TrimmedView(bytes.substr(start, end - start)), section);
    start = end + 1;
  }
}

// One line of the file; section is the section the line belongs to, null before the first.
void TIniContents::ParseLine(std::string_view line, TSection*& section) {
  if (line.empty() || line.front() == ';') return;
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    section = sections_.FindOrAdd(TrimmedView(line.substr(1, line.size() - 2))).first;
    return;
  }
  const std::size_t equals = line.find('=');
  if (section == nullptr || equals == std::string_view::npos) return;
  const auto [entry, added] = section->Entries.FindOrAdd(TrimmedView(line.substr(0, equals)));
  if (added) entry->Value = TrimmedView(line.substr(equals + 1));
}

std::string TIniContents::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  if (const TSection* found = sections_.Find(Utf8ToCp1251(section))) {
    if (const TEntry* entry = found->Entries.Find(Utf8ToCp1251(key))) {
      return Cp1251ToUtf8(entry->Value);
    }
  }
  return defaultValue;
}

void TIniContents::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) {
  // A line break would end the value early and let the rest pose as further keys or sections.
  std::string oneLine = Utf8ToCp1251(value);
  std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; },
                  ' ');
  TSection* found = sections_.FindOrAdd(Utf8ToCp1251(section)).first;
  found->Entries.FindOrAdd(Utf8ToCp1251(key)).first->Value = TrimmedView(oneLine);
}

std::string TIniContents::FileBytes() const {
  std::string bytes;
  for (const TSection& section : sections_) {
    bytes.append("[").append(section.Name).append("]\r\n");
    for (const TEntry& entry : section.Entries) {
      bytes.append(entry.Name).append("=").append(entry.Value).append("\r\n");
    }
    bytes.append("\r\n");
  }
  return bytes;
}

void TIniContents::UpdateFile() const { ReplaceFile(ResolvedTarget(fileName_), FileBytes()); }

// ---- TCfgOptions ----

TCfgOptions::TCfgOptions(const std::string& path, TOpenRetries retries) {
  for (int attempt = 1; attempt <= retries.Attempts; ++attempt) {
    try {
      ini_ = std::make_unique<TIniContents>(path);
      return;
    } catch (const EGeneral&) {
      if (attempt < retries.Attempts) std::this_thread::sleep_for(retries.Pause);
    }
  }
  throw EGeneral("Error while open " + path);
}

TCfgOptions::~TCfgOptions() = default;

void TCfgOptions::ReadParam(TParam& param) { param.Reader().Read(*ini_); }

void TCfgOptions::WriteParam(TParam& param) {
  param.Reader().Write(*ini_);
  ini_->UpdateFile();
}

// ---- TParam ----

TParam::TParam(TCfgOptions* owner, std::string prName, std::string scName)
    : owner_(owner), prName_(std::move(prName)), scName_(std::move(scName)) {
  Assert(owner_ != nullptr, "Not assigned owner param of constructor", kUnit);
  Assert(!scName_.empty(), "Empty scName parameter of constructor", kUnit);
  Assert(!prName_.empty(), "Empty prName parameter of constructor", kUnit);
}

TParam::~TParam() = default;

void TParam::Load() {
  if (!IsEmpty()) return;
  try {
    owner_->ReadParam(*this);
  } catch (const std::exception&) {
    Clear();
  }
}

void TParam::Save() {
  try {
    owner_->WriteParam(*this);
  } catch (const std::exception&) {
    Clear();
  }
}
