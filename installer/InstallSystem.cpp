/*
 * Carries out TDesktopInstallSystem's calls on the real system. The running-copy checks and the
 * program group go to free functions keyed by ProductIdentifier. The uninstall values go to the
 * per-user registry store. The file calls use std::filesystem with error codes, so a failure turns
 * into false or zero instead of an exception. No method keeps state between calls.
 */
#include "installer/InstallSystem.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/UserFolders.h"
#include "Platform/UserRegistry.h"
#include "Shared/AppSelector.h"
#include "Shared/DeskLink.h"
#include "Shared/UninstallEntry.h"
#include "desktop/AppIcon.h"
#include "installer/LangCfg.h"

namespace fs = std::filesystem;

namespace Setup {

namespace {

// A text value goes to WriteString and any other to WriteInteger; the variant has only these two
// alternatives, so std::get cannot miss.
bool WriteValue(TUserRegistry& registry, const TUninstallValue& value) {
  if (const auto* text = std::get_if<std::string>(&value.Value))
    return registry.WriteString(value.Name, *text);
  return registry.WriteInteger(value.Name, std::get<std::int32_t>(value.Value));
}

}  // namespace

void TDesktopInstallSystem::AskCopyToQuit(const std::string& program) {
  ::AskCopyToQuit(ProductIdentifier, program);
}

bool TDesktopInstallSystem::IsCopyRunning(const std::string& program) {
  return ::IsCopyRunning(ProductIdentifier, program);
}

void TDesktopInstallSystem::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TFreeSpace TDesktopInstallSystem::FreeSpaceFor(const std::string& folder) {
  return Setup::FreeSpaceFor(folder);
}

bool TDesktopInstallSystem::IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool TDesktopInstallSystem::CreateFolder(const std::string& path, std::error_code& error) {
  // fs::create_directory gives false without an error for a folder that already exists, so an
  // existing folder also yields false.
  return fs::create_directory(path, error) && !error;
}

bool TDesktopInstallSystem::Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::uintmax_t TDesktopInstallSystem::FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // A size that cannot be read becomes zero, the same as for an empty file.
  return error ? 0 : size;
}

// Writes the bytes beside path and renames them over it, so that a file in use (a program that
// is still running) is replaced rather than changed under its feet.
bool TDesktopInstallSystem::InstallIcons() {
  const std::string data = UserDataFolder();
  // Without a user data folder nothing is installed and the call fails.
  return !data.empty() && InstallApplicationIcons(QString::fromStdString(data + "icons"));
}

bool TDesktopInstallSystem::WriteExecutable(const std::string& path,
                                            std::span<const unsigned char> bytes) {
  // The bytes go to path plus ".new" first, so path itself is touched only by the final rename.
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.flush();
    // The flush makes a failed write show in the stream state before the file closes at the end of
    // this block.
    if (!file) return false;
  }
  std::error_code error;
  // owner_all plus read and execute for group and others is mode 0755, so any user can run the
  // file.
  fs::permissions(temporary,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  // The rename is tried only when the permissions were set.
  if (!error) fs::rename(temporary, path, error);
  // After a failed step the temporary copy is removed, so no ".new" file stays beside path.
  if (error) fs::remove(temporary, error);
  return !error;
}

bool TDesktopInstallSystem::WriteUninstallEntry(const std::vector<TUninstallValue>& values) {
  TUserRegistry registry;
  // OpenKey's true asks for the key to be created when missing; the loop stops at the first value
  // that fails, and a failed open writes nothing.
  bool written = registry.OpenKey(UninstallKey, true);
  for (auto value = values.begin(); written && value != values.end(); ++value)
    written = WriteValue(registry, *value);
  registry.CloseKey();
  return written;
}

void TDesktopInstallSystem::WriteLanguageConfig(const std::string& path, int language) {
  Setup::WriteLanguageConfig(path, language);
}

bool TDesktopInstallSystem::CreateProgramGroup(std::string& group) {
  return ::CreateProgramGroup(ProductIdentifier, group);
}

bool TDesktopInstallSystem::CreateLink(const std::string& target, std::string_view name,
                                       std::string_view description, const std::string& folder) {
  std::string written;
  return ::CreateLink(target, std::string(name), std::string(description), "", written, folder);
}

std::string TDesktopInstallSystem::DesktopFolder() { return GetDesktopFolder(true); }

bool TDesktopInstallSystem::CreateDesktopLink(const std::string& target, std::string_view name,
                                              std::string_view description) {
  std::string written;
  return ::CreateDesktopLink(target, std::string(name), std::string(description), "", written);
}

std::string TDesktopInstallSystem::QuickLaunchFolder() { return GetQuickLaunchFolder(true); }

bool TDesktopInstallSystem::CreateQuickLaunchLink(const std::string& target,
                                                  std::string_view name) {
  std::string written;
  return ::CreateQuickLaunchLink(target, std::string(name), "", "", written);
}

}  // namespace Setup
