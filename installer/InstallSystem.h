#pragma once
// Everything the installation run asks of the system and every change it makes to it, behind
// one interface, so that a test can make any step fail as a full disk, a locked folder or a
// broken store would.
//
// TDesktopInstallSystem is the real one: the user's file system, the contact list's guard
// objects, the per-user registry store, the settings store and the desktop launchers. Its
// members are virtual one by one, so a test replaces only what it makes fail.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "installer/FreeSpace.h"

namespace Setup {

// One value of the uninstall entry, a text or a 32-bit number.
struct TUninstallValue {
  std::string Name;
  std::variant<std::string, std::int32_t> Value;
};

class TInstallSystem {
public:
  virtual ~TInstallSystem() = default;

  // The running contact list started from program.
  virtual void AskCopyToQuit(const std::string& program) = 0;
  virtual bool IsCopyRunning(const std::string& program) = 0;
  virtual void Pause(int milliseconds) = 0;

  virtual TFreeSpace FreeSpaceFor(const std::string& folder) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // Creates one level; false when it could not, with error saying why where the system says.
  virtual bool CreateFolder(const std::string& path, std::error_code& error) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Zero for a file whose size cannot be read.
  virtual std::uintmax_t FileSize(const std::string& path) = 0;
  // Replaces path with bytes, ready to run; false when it could not be written.
  virtual bool WriteExecutable(const std::string& path, std::span<const unsigned char> bytes) = 0;
  // Writes the application icon into the user's hicolor theme, where the launchers' Icon= key
  // finds it; false when a file could not be written.
  virtual bool InstallIcons() = 0;

  // Opens (creating when missing) the uninstall key and writes the values in their order;
  // false at the first that cannot be written.
  virtual bool WriteUninstallEntry(const std::vector<TUninstallValue>& values) = 0;
  // Throws EGeneral when the settings file cannot be opened.
  virtual void WriteLanguageConfig(const std::string& path, int language) = 0;

  // The launchers: group gets the menu group's folder, also when it cannot be made.
  virtual bool CreateProgramGroup(std::string& group) = 0;
  virtual bool CreateLink(const std::string& target, std::string_view name,
                          std::string_view description, const std::string& folder) = 0;
  virtual std::string DesktopFolder() = 0;
  virtual bool CreateDesktopLink(const std::string& target, std::string_view name,
                                 std::string_view description) = 0;
  virtual std::string QuickLaunchFolder() = 0;
  virtual bool CreateQuickLaunchLink(const std::string& target, std::string_view name) = 0;
};

class TDesktopInstallSystem : public TInstallSystem {
public:
  void AskCopyToQuit(const std::string& program) override;
  bool IsCopyRunning(const std::string& program) override;
  void Pause(int milliseconds) override;
  TFreeSpace FreeSpaceFor(const std::string& folder) override;
  bool IsFolder(const std::string& path) override;
  bool InstallIcons() override;
  bool CreateFolder(const std::string& path, std::error_code& error) override;
  bool Exists(const std::string& path) override;
  std::uintmax_t FileSize(const std::string& path) override;
  bool WriteExecutable(const std::string& path, std::span<const unsigned char> bytes) override;
  bool WriteUninstallEntry(const std::vector<TUninstallValue>& values) override;
  void WriteLanguageConfig(const std::string& path, int language) override;
  bool CreateProgramGroup(std::string& group) override;
  bool CreateLink(const std::string& target, std::string_view name, std::string_view description,
                  const std::string& folder) override;
  std::string DesktopFolder() override;
  bool CreateDesktopLink(const std::string& target, std::string_view name,
                         std::string_view description) override;
  std::string QuickLaunchFolder() override;
  bool CreateQuickLaunchLink(const std::string& target, std::string_view name) override;
};

}  // namespace Setup
