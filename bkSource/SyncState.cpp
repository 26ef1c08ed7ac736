/*
 * Reads and writes the sync state file beside the data file, named from the data file's stem plus
 * TSyncStateFile::Suffix. The file is a header line, then one line per record. Fields are
 * separated by tabs and escaped, so values may hold tabs, backslashes and line ends. Load rejects
 * any line it does not know, and Save writes a complete new file and swaps it in. Forget keeps
 * only the account.
 */
#include "bkSource/SyncState.h"

#include <charconv>
#include <sstream>

#include "LocalDb/UErrors.h"

namespace {

const char* const kHeader = "vellumark-sync 1";
const char* const kNewSuffix = ".new";

// Values are written on one line between tabs: a backslash, a tab and the line ends are escaped.
std::string Escaped(const std::string& value) {
  std::string text;
  for (const char c : value) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  return text;
}

// Reverses Escaped: a backslash then t, n or r gives a tab, a line feed or a carriage return, and
// two backslashes give one. A backslash before any other character gives that character, and a
// trailing backslash stays as it is.
std::string Unescaped(const std::string& text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      value += text[i];
      continue;
    }
    const char next = text[++i];
    value += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return value;
}

// Splits on raw tabs only, since Escaped stores a tab as a backslash and t; it always gives at
// least one field, so fields[0] exists even for an empty line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
    fields.push_back(Unescaped(line.substr(from, tab - from)));
    from = tab + 1;
  }
  fields.push_back(Unescaped(line.substr(from)));
  return fields;
}

// Joins the escaped fields with tabs and ends the line, so that Fields gives the same values back.
std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + Escaped(field);
  return line + "\n";
}

bool ReadKey(const std::string& text, std::int32_t& key) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
  // The whole text must be a positive int32 in decimal: "12" passes, while "0", "-3", "12a" and an
  // empty text fail.
  return error == std::errc() && end == text.data() + text.size() && key > 0;
}

std::string ReadWhole(TFileHandle& file) {
  std::string content;
  char buffer[65536];
  for (;;) {
    // Reads in 64 KiB pieces until a read returns 0; a negative count is an error.
    const std::int64_t count = file.Read(buffer, sizeof buffer);
    if (count < 0) throw EGeneral("The sync state cannot be read");
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string DataFileStem(const std::string& dataFilePath) {
  const std::size_t slash = dataFilePath.rfind('/');
  const std::size_t dot = dataFilePath.rfind('.');
  // A dot counts only after the last slash: "data/book.db" gives "data/book", while "v1.2/book"
  // stays whole.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasExtension ? dataFilePath.substr(0, dot) : dataFilePath;
}

}  // namespace

std::string SyncStatePathOf(const std::string& dataFilePath) {
  return DataFileStem(dataFilePath) + TSyncStateFile::Suffix;
}

TSyncStateFile::TSyncStateFile(TFileSystem& fileSystem, const std::string& dataFilePath)
    : fileSystem_(fileSystem), path_(SyncStatePathOf(dataFilePath)) {}

TSyncState TSyncStateFile::Load() const {
  TSyncState state;
  // A missing file is no error: the state starts empty.
  if (!fileSystem_.FileExists(path_)) return state;
  const std::unique_ptr<TFileHandle> file = fileSystem_.OpenShared(path_);
  if (!file) throw EGeneral("The sync state cannot be opened: " + path_);
  std::istringstream lines(ReadWhole(*file));
  const auto damaged = [&] { return EGeneral("The sync state is damaged: " + path_); };
  std::string line;
  // The header must be the first line exactly; an unknown or empty line, or a line with the wrong
  // number of fields, makes the whole state damaged.
  if (!std::getline(lines, line) || line != kHeader) throw damaged();
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields[0] == "account" && fields.size() == 3) {
      state.Address = fields[1];
      state.User = fields[2];
    } else if (fields[0] == "collection" && fields.size() == 2) {
      state.Collection = fields[1];
    } else if (fields[0] == "token" && fields.size() == 2) {
      state.SyncToken = fields[1];
    } else if (fields[0] == "card" && fields.size() == 6) {
      // A card line holds the key, uid, path, ETag and digest, in that order.
      TSyncEntry entry{0, fields[2], fields[3], fields[4], fields[5]};
      if (!ReadKey(fields[1], entry.Key)) throw damaged();
      state.Entries.push_back(std::move(entry));
    } else {
      throw damaged();
    }
  }
  return state;
}

void TSyncStateFile::Save(const TSyncState& state) const {
  std::string text = std::string(kHeader) + "\n";
  text += Joined({"account", state.Address, state.User});
  text += Joined({"collection", state.Collection});
  text += Joined({"token", state.SyncToken});
  for (const TSyncEntry& entry : state.Entries) {
    text += Joined(
        {"card", std::to_string(entry.Key), entry.Uid, entry.Path, entry.ETag, entry.Digest});
  }
  // Whole and flushed beside the old state first, so that the one rename puts a whole state in
  // its place.
  const std::string incoming = path_ + kNewSuffix;
  const bool written =
      fileSystem_.CreateExclusive(incoming, true,
                                  std::vector<std::uint8_t>(text.begin(), text.end())) != nullptr;
  if (!written || !fileSystem_.Replace(incoming, path_)) {
    fileSystem_.RemoveFile(incoming);
    throw EGeneral("The sync state cannot be written: " + path_);
  }
}

bool TSyncStateFile::Forget() const {
  // With no file there is nothing to forget.
  if (!fileSystem_.FileExists(path_)) return true;
  try {
    const TSyncState old = Load();
    // Keeps the address and user name, so the dialog can offer them again, and empties the other
    // three parts.
    Save({old.Address, old.User, {}, {}, {}});
    return true;
  } catch (const EGeneral&) {
    // A state that cannot be read or written again is forgotten whole.
    return fileSystem_.RemoveFile(path_);
  }
}
