#include "BaseOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "UCodePage1251.h"
#include "UErrors.h"

namespace {

const char* const kUnit = "Tools/CfgFile/BaseOptions";

std::string ErrnoText() { return std::strerror(errno); }

// Reads the whole file into bytes; false when it is missing. Throws when it exists but cannot
// be read (no permission, a folder, an I/O error).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw EGeneral("Cannot open " + path + ": " + ErrnoText());
  }
  bytes.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const std::string reason = ErrnoText();
      ::close(fd);
      throw EGeneral("Cannot read " + path + ": " + reason);
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return true;
}

// A file that nobody may write is read-only by the user's choice, even for the superuser, who
// could otherwise replace it.
bool IsReadOnly(const struct stat& info, const std::string& path) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Creates a new file beside target under a name of its own; returns its descriptor, or -1.
int CreateTemporary(const std::string& target, std::string& tempName) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Replaces target by a file holding bytes: the new file is complete and on the disk before it
// takes the old one's name, so a crash at any moment leaves one of the two whole.
void ReplaceFile(const std::string& target, const std::string& bytes) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && IsReadOnly(old, target)) {
    throw EGeneral("The settings file is read-only: " + target);
  }
  std::string tempName;
  const int fd = CreateTemporary(target, tempName);
  if (fd < 0) {
    throw EGeneral("Cannot write " + target + ": " + ErrnoText());
  }
  bool ok = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
            ::fdatasync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tempName.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tempName.c_str());
    throw EGeneral("Cannot write " + target + ": " + std::strerror(error));
  }
  // Make the new name itself durable; the data is safe either way, so a failure here is moot.
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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

TIniContents::TIniContents(std::string fileName) : FFileName(std::move(fileName)) {
  std::string bytes;
  if (!ReadWholeFile(FFileName, bytes)) return;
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
    section = FSections.FindOrAdd(TrimmedView(line.substr(1, line.size() - 2))).first;
    return;
  }
  const std::size_t equals = line.find('=');
  if (section == nullptr || equals == std::string_view::npos) return;
  const auto [entry, added] = section->Entries.FindOrAdd(TrimmedView(line.substr(0, equals)));
  if (added) entry->Value = TrimmedView(line.substr(equals + 1));
}

std::string TIniContents::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  if (const TSection* found = FSections.Find(Utf8ToCp1251(section))) {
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
  TSection* found = FSections.FindOrAdd(Utf8ToCp1251(section)).first;
  found->Entries.FindOrAdd(Utf8ToCp1251(key)).first->Value = TrimmedView(oneLine);
}

std::string TIniContents::FileBytes() const {
  std::string bytes;
  for (const TSection& section : FSections) {
    bytes.append("[").append(section.Name).append("]\r\n");
    for (const TEntry& entry : section.Entries) {
      bytes.append(entry.Name).append("=").append(entry.Value).append("\r\n");
    }
    bytes.append("\r\n");
  }
  return bytes;
}

void TIniContents::UpdateFile() const { ReplaceFile(ResolvedTarget(FFileName), FileBytes()); }

// ---- TCfgOptions ----

TCfgOptions::TCfgOptions(const std::string& path, TOpenRetries retries) {
  for (int attempt = 1; attempt <= retries.Attempts; ++attempt) {
    try {
      FIni = std::make_unique<TIniContents>(path);
      return;
    } catch (const EGeneral&) {
      if (attempt < retries.Attempts) std::this_thread::sleep_for(retries.Pause);
    }
  }
  throw EGeneral("Error while open " + path);
}

TCfgOptions::~TCfgOptions() = default;

void TCfgOptions::ReadParam(TParam& param) { param.Reader().Read(*FIni); }

void TCfgOptions::WriteParam(TParam& param) {
  param.Reader().Write(*FIni);
  FIni->UpdateFile();
}

// ---- TParam ----

TParam::TParam(TCfgOptions* owner, std::string prName, std::string scName)
    : FOwner(owner), FPrName(std::move(prName)), FScName(std::move(scName)) {
  Assert(FOwner != nullptr, "Not assigned owner param of constructor", kUnit);
  Assert(!FScName.empty(), "Empty scName parameter of constructor", kUnit);
  Assert(!FPrName.empty(), "Empty prName parameter of constructor", kUnit);
}

TParam::~TParam() = default;

void TParam::Load() {
  if (!IsEmpty()) return;
  try {
    FOwner->ReadParam(*this);
  } catch (const std::exception&) {
    Clear();
  }
}

void TParam::Save() {
  try {
    FOwner->WriteParam(*this);
  } catch (const std::exception&) {
    Clear();
  }
}
