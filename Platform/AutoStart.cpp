/*
 * Keeps one autostart entry per name as a .desktop file in the autostart folder under the user's
 * config folder, reading and writing its Exec line through the desktop entry helpers. Reading
 * gives an empty string, and writing or deleting gives false, when no config folder is known.
 */
#include "Platform/AutoStart.h"

#include <filesystem>
#include <system_error>

#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntry.h"
#include "Platform/UserFolders.h"

namespace {

std::string EntryPath(const std::string& name) {
  const std::string folder = AutoStartFolder();
  return folder.empty() ? std::string() : folder + name + ".desktop";
}

}  // namespace

std::string AutoStartFolder() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + "autostart/";
}

std::string ReadAutoStartValue(const std::string& name) {
  const std::string path = EntryPath(name);
  return path.empty() ? std::string() : ReadDesktopEntryValue(path, "Exec");
}

bool WriteAutoStartValue(const std::string& name, const std::string& command) {
  const std::string path = EntryPath(name);
  if (path.empty()) return false;
  // NoDisplay keeps the entry out of menus, while the GNOME autostart key keeps it enabled.
  return WriteDesktopEntry(path, {{"Type", "Application"},
                                  {"Name", name},
                                  {"Exec", command},
                                  {"Icon", ApplicationId()},
                                  {"NoDisplay", "true"},
                                  {"X-GNOME-Autostart-enabled", "true"}});
}

bool DeleteAutoStartValue(const std::string& name) {
  const std::string path = EntryPath(name);
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::remove(path, error);
  // Success is judged by the file being gone afterwards, so an entry that was already missing also
  // counts as deleted.
  return !std::filesystem::exists(path, error);
}

std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // Inside the double quotes, these four characters get a backslash and a percent sign is
    // doubled, so 50%$ becomes "50%%\$".
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}
