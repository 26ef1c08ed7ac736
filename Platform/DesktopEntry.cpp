/*
 * Writes and reads key files that have a [Desktop Entry] group, escaping values on the way out and
 * undoing the escapes on the way in. Writing goes to a temporary file beside the target, which a
 * rename then puts in the target's place.
 */
#include "Platform/DesktopEntry.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

std::string EscapeDesktopValue(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeDesktopValue(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end is kept as it is. An unknown escape such as \; yields the
    // character after the backslash.
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'n': plain += '\n'; break;
      case 'r': plain += '\r'; break;
      case 't': plain += '\t'; break;
      // \s is understood when reading, though it is never written, because EscapeDesktopValue
      // leaves spaces as they are.
      case 's': plain += ' '; break;
      default: plain += text[i];
    }
  }
  return plain;
}

bool WriteDesktopEntry(const std::string& path, const TDesktopEntryKeys& keys, bool executable) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A failure here is not checked directly: the temporary file then cannot be opened, and the
  // function returns false.
  fs::create_directories(fs::path(path).parent_path(), error);
  // The process ID keeps two processes writing the same entry from using the same temporary name.
  const std::string temporary = path + ".new" + std::to_string(::getpid());
  {
    std::ofstream entry(temporary, std::ios::binary | std::ios::trunc);
    entry << "[Desktop Entry]\n";
    for (const auto& [key, value] : keys) entry << key << '=' << EscapeDesktopValue(value) << '\n';
    entry.flush();
    if (!entry) {
      fs::remove(temporary, error);
      return false;
    }
  }
  if (executable)
    fs::permissions(temporary,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
  // rename replaces any existing entry in one step, so a reader sees either the old file or the
  // new one.
  fs::rename(temporary, path, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return false;
}

std::string ReadDesktopEntryValue(const std::string& path, const std::string& key) {
  std::ifstream entry(path);
  bool inMainGroup = false;
  const std::string prefix = key + "=";
  for (std::string line; std::getline(entry, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Any group header resets the flag, so keys in later groups are skipped. Within the main
    // group, the first matching line wins.
    if (!line.empty() && line.front() == '[') inMainGroup = line == "[Desktop Entry]";
    else if (inMainGroup && line.rfind(prefix, 0) == 0)
      return UnescapeDesktopValue(line.substr(prefix.size()));
  }
  return {};
}
