/*
 * Keeps, per contact key, the extra vCard properties in a hash map and moves them to and from a
 * text file beside the data file. Load reads the file whole and Parse attaches each property line
 * to the last key line that isLive accepts. Set normalises each property through KeptProperty.
 * Every change sets the unsaved flag, which only a finished Save or a Clear resets.
 */
#include "bkSource/ContactExtras.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "LocalDb/UErrors.h"
#include "bkSource/ExtrasTexts.h"
#include "bkSource/ImportedPhones.h"

namespace {

// The name the new file is written under before it replaces the old one.
constexpr const char* kIncomingSuffix = ".new";
// A file read is read in one piece; more than this is no extras file of a contact list.
constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 31;

[[noreturn]] void Fail(const std::string& text, const std::string& path) {
  throw EGeneral(text + path);
}

std::string WithEscapedLineBreaks(const std::string& value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      escaped += "\\n";
      // A CR LF pair counts as one break: "a", CR, LF, "b" gives four characters, a, backslash, n,
      // b.
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      escaped += value[i];
    }
  }
  return escaped;
}

// "[123]" gives 123; nothing for another line.
std::optional<std::int32_t> EntryKey(const std::string& line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
  std::int32_t key = 0;
  const char* first = line.data() + 1;
  const char* last = line.data() + line.size() - 1;
  const auto [end, error] = std::from_chars(first, last, key);
  // The whole inside must parse as an int32. "[12a]" stops early and "[99999999999]" is out of
  // range, so neither gives a key.
  if (error != std::errc() || end != last) return std::nullopt;
  return key;
}

std::string ReadWhole(TFileSystem& fileSystem, const std::string& path) {
  const std::unique_ptr<TFileHandle> file = fileSystem.OpenShared(path);
  if (!file) Fail(CurrentOf(ExtrasTexts).Unreadable, path);
  const std::int64_t size = file->Seek(0, 2);
  if (size < 0 || size > kMaxFileBytes || file->Seek(0, 0) != 0)
    Fail(CurrentOf(ExtrasTexts).Unreadable, path);
  std::string content(static_cast<std::size_t>(size), '\0');
  if (file->Read(content.data(), size) != size) Fail(CurrentOf(ExtrasTexts).Unreadable, path);
  return content;
}

}  // namespace

TVCardProperty KeptProperty(TVCardProperty property) {
  bool binary = false;
  // Every ENCODING and CHARSET parameter is erased. If any ENCODING value is B or BASE64, in any
  // case, a single ENCODING=b is put back.
  for (const char* parameter : {"ENCODING", "CHARSET"}) {
    const auto [from, to] = property.Parameters.equal_range(parameter);
    for (auto it = from; it != to; ++it) {
      const std::string encoding = AsciiUpper(it->second);
      binary = binary ||
               (std::string(parameter) == "ENCODING" && (encoding == "B" || encoding == "BASE64"));
    }
    property.Parameters.erase(parameter);
  }
  if (binary) property.Parameters.emplace("ENCODING", "b");
  property.Value = WithEscapedLineBreaks(property.Value);
  return property;
}

void TExtrasStore::Load(const std::function<bool(std::int32_t)>& isLive) {
  Clear();
  if (path_.empty() || !fileSystem_.FileExists(path_)) return;
  Parse(ReadWhole(fileSystem_, path_), isLive);
}

void TExtrasStore::Parse(const std::string& content,
                         const std::function<bool(std::int32_t)>& isLive) {
  Clear();
  // The text up to the first LF must equal the format line exactly, so an empty file or a first
  // line ending in CR fails.
  const std::string first = content.substr(0, content.find('\n'));
  if (first != FormatLine) Fail(CurrentOf(ExtrasTexts).Unreadable, path_);
  TContactExtras* entry = nullptr;
  std::size_t at = first.size() + 1;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    // When the key is not live, the lines after it are skipped up to the next key, and the store
    // turns unsaved so the next save drops them. Property lines before any key line are ignored.
    if (const std::optional<std::int32_t> key = EntryKey(line)) {
      const bool live = isLive(*key);
      unsaved_ = unsaved_ || !live;
      // A key that appears twice keeps adding to one entry.
      entry = live ? &entries_[*key] : nullptr;
    } else if (entry != nullptr) {
      entry->Properties.push_back(VCardParseContentLine(line));
    }
  }
  // A key line with no properties would leave an empty entry, and removing it here keeps Find from
  // returning empty extras.
  std::erase_if(entries_, [](const auto& keyed) { return keyed.second.Empty(); });
}

void TExtrasStore::Clear() {
  entries_.clear();
  unsaved_ = false;
}

const TContactExtras* TExtrasStore::Find(std::int32_t key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void TExtrasStore::Set(std::int32_t key, TContactExtras extras) {
  if (extras.Empty()) {
    Erase(key);
    return;
  }
  for (TVCardProperty& property : extras.Properties) property = KeptProperty(std::move(property));
  entries_[key] = std::move(extras);
  unsaved_ = true;
}

void TExtrasStore::Erase(std::int32_t key) {
  if (entries_.erase(key) > 0) unsaved_ = true;
}

std::string TExtrasStore::Serialized() const {
  // In key order, so that the file reads as the book's order of additions.
  std::vector<std::int32_t> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, extras] : entries_) keys.push_back(key);
  // The map's order is unspecified, so the keys are sorted to make the same entries always give
  // the same bytes.
  std::sort(keys.begin(), keys.end());
  std::string content = std::string(FormatLine) + "\n";
  for (const std::int32_t key : keys) {
    content += "[" + std::to_string(key) + "]\n";
    for (const TVCardProperty& property : entries_.at(key).Properties)
      content += VCardContentLine(property) + "\n";
  }
  return content;
}

void TExtrasStore::Save() {
  Assert(!path_.empty(), "The extras are saved only for an open book", "bkSource/ContactExtras");
  // No file is made when there is nothing to write. An existing file is still rewritten, down to
  // the format line alone, once its last entry is gone.
  if (entries_.empty() && !fileSystem_.FileExists(path_)) {
    unsaved_ = false;
    return;
  }
  const std::string content = Serialized();
  const std::string incoming = path_ + kIncomingSuffix;
  // A leftover of a save cut short is written over.
  const bool written =
      fileSystem_.CreateExclusive(incoming, true, {content.begin(), content.end()}) != nullptr;
  // On failure the side file is removed and unsaved_ stays true, so a later SaveIfUnsaved tries
  // again.
  if (!written || !fileSystem_.Replace(incoming, path_)) {
    fileSystem_.RemoveFile(incoming);
    Fail(CurrentOf(ExtrasTexts).Unwritable, path_);
  }
  unsaved_ = false;
}

void TExtrasStore::SaveIfUnsaved() {
  if (unsaved_) Save();
}

// Only the last extension changes ("a.b.dat" gives "a.b.extras"), and a name without an extension
// gets ".extras" appended.
std::string ExtrasPathOf(const std::string& dataFilePath) {
  return std::filesystem::path(dataFilePath).replace_extension(".extras").string();
}
