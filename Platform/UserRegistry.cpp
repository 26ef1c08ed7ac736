/*
 * Keeps registry-style keys and named values for the user in one text file in the configuration
 * folder. A "[path]" line opens each key, and each value is a quoted name, "=", and its stored
 * form, either a quoted string or "dword:" with eight hex digits. Every call reloads the whole
 * file and each value write rewrites it, so no parsed content is kept between calls. OpenKey names
 * the current key, which the reads and writes then use.
 */
#include "Platform/UserRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <strings.h>

#include "Platform/InputFile.h"
#include "Platform/ReplacementFile.h"
#include "Platform/UserFolders.h"

namespace {

// Key paths and value names match without regard to letter case, as in the registry.
bool SameName(const std::string& a, const std::string& b) {
  // Sizes are compared first so a prefix never matches; then case is ignored for ASCII letters, so
  // "Run" equals "RUN".
  return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string QuoteText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Newlines become escapes so each value stays on one line, and quotes and backslashes get a
    // backslash so UnquoteText finds the real closing quote: a"b is stored as "a\"b".
    if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The text inside a quoted store field; nothing when the field is not one. Sets end to the
// index after the closing quote.
std::optional<std::string> UnquoteText(const std::string& field, std::size_t& end) {
  if (field.empty() || field[0] != '"') return std::nullopt;
  std::string plain;
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] == '"') {
      end = i + 1;
      return plain;
    }
    // A backslash takes the next character as is, except n and r; a backslash as the last
    // character is kept, and the missing closing quote then gives nothing.
    if (field[i] == '\\' && i + 1 < field.size()) {
      ++i;
      plain += field[i] == 'n' ? '\n' : field[i] == 'r' ? '\r' : field[i];
    } else {
      plain += field[i];
    }
  }
  return std::nullopt;
}

}  // namespace

std::string TUserRegistry::StorePath() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + "vellumark-registry";
}

bool TUserRegistry::Load(std::vector<TKey>& keys) {
  keys.clear();
  const std::string path = StorePath();
  if (path.empty()) return false;
  TInputFile file(path);
  // A store that does not exist yet loads as empty.
  if (!file.IsOpen()) return file.Error() == ENOENT;
  // Only a store read to its end may be parsed: a part of it would be written back as the whole.
  std::string text;
  if (!file.ReadAll(text)) return false;
  std::istringstream store(text);
  for (std::string line; std::getline(store, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      keys.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    std::size_t end = 0;
    const auto name = UnquoteText(line, end);
    // Value lines before the first key, or without "=" right after the closing quote, are skipped,
    // and the next Save drops them.
    if (!name || keys.empty() || end >= line.size() || line[end] != '=') continue;
    keys.back().Values.push_back({*name, line.substr(end + 1)});
  }
  return true;
}

bool TUserRegistry::Save(const std::vector<TKey>& keys) {
  namespace fs = std::filesystem;
  const std::string path = StorePath();
  if (path.empty()) return false;
  std::error_code error;
  if (keys.empty()) {
    // No keys means no file; removing one that is already missing is no error.
    fs::remove(path, error);
    return !error;
  }
  fs::create_directories(fs::path(path).parent_path(), error);
  std::ostringstream store;
  for (const TKey& key : keys) {
    store << '[' << key.Path << "]\n";
    for (const TValue& value : key.Values) store << QuoteText(value.Name) << '=' << value.Stored << '\n';
    store << '\n';
  }
  const std::string text = store.str();
  TReplacementFile file(path);
  return file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit();
}

bool TUserRegistry::KeyExists(const std::string& key) const {
  std::vector<TKey> keys;
  if (!Load(keys)) return false;
  return std::any_of(keys.begin(), keys.end(), [&](const TKey& k) { return SameName(k.Path, key); });
}

bool TUserRegistry::OpenKey(const std::string& key, bool canCreate) {
  current_.clear();
  // A key opened with canCreate is not written here; it enters the store with its first value.
  if (key.empty() || (!canCreate && !KeyExists(key))) return false;
  std::vector<TKey> keys;
  if (!Load(keys)) return false;
  current_ = key;
  return true;
}

void TUserRegistry::CloseKey() { current_.clear(); }

std::optional<std::string> TUserRegistry::Stored(const std::string& name) const {
  std::vector<TKey> keys;
  if (current_.empty() || !Load(keys)) return std::nullopt;
  for (const TKey& key : keys) {
    if (!SameName(key.Path, current_)) continue;
    for (const TValue& value : key.Values)
      if (SameName(value.Name, name)) return value.Stored;
  }
  return std::nullopt;
}

bool TUserRegistry::ValueExists(const std::string& name) const { return Stored(name).has_value(); }

std::optional<std::string> TUserRegistry::ReadString(const std::string& name) const {
  const auto stored = Stored(name);
  std::size_t end = 0;
  if (!stored) return std::nullopt;
  const auto text = UnquoteText(*stored, end);
  // Only a field that is one quoted string, with nothing after the closing quote, reads as text; a
  // "dword:" value does not.
  return text && end == stored->size() ? text : std::nullopt;
}

std::optional<std::int32_t> TUserRegistry::ReadInteger(const std::string& name) const {
  const auto stored = Stored(name);
  const std::string prefix = "dword:";
  // Exactly eight hex digits must follow "dword:"; "dword:FFFFFFFF" parses as 4294967295 and
  // converts to -1.
  if (!stored || stored->size() != prefix.size() + 8 || stored->rfind(prefix, 0) != 0)
    return std::nullopt;
  const std::string digits = stored->substr(prefix.size());
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  return static_cast<std::int32_t>(std::stoul(digits, nullptr, 16));
}

bool TUserRegistry::WriteStored(const std::string& name, const std::string& stored) {
  std::vector<TKey> keys;
  if (current_.empty() || !Load(keys)) return false;
  auto key = std::find_if(keys.begin(), keys.end(),
                          [&](const TKey& k) { return SameName(k.Path, current_); });
  // The current key is appended when the store lacks it.
  if (key == keys.end()) key = keys.insert(keys.end(), TKey{current_, {}});
  auto value = std::find_if(key->Values.begin(), key->Values.end(),
                            [&](const TValue& v) { return SameName(v.Name, name); });
  if (value == key->Values.end()) key->Values.push_back({name, stored});
  else value->Stored = stored;
  return Save(keys);
}

bool TUserRegistry::WriteString(const std::string& name, const std::string& value) {
  return WriteStored(name, QuoteText(value));
}

bool TUserRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  char digits[16];
  // These are the same eight digits ReadInteger expects: -1 gives "FFFFFFFF", 255 gives
  // "000000FF".
  std::snprintf(digits, sizeof digits, "%08X", static_cast<std::uint32_t>(value));
  return WriteStored(name, std::string("dword:") + digits);
}

bool TUserRegistry::DeleteKey(const std::string& key) {
  // Closing the deleted key keeps later writes from putting it back.
  if (SameName(key, current_)) CloseKey();
  std::vector<TKey> keys;
  if (!Load(keys)) return false;
  const auto size = keys.size();
  std::erase_if(keys, [&](const TKey& k) { return SameName(k.Path, key); });
  // With no key removed, the store is not rewritten.
  return keys.size() == size || Save(keys);
}
