#include "installer/InstallRun.h"

#include <exception>
#include <utility>
#include <vector>

#include "LocalDb/UErrors.h"
#include "Platform/ProgramPaths.h"
#include "Shared/DeskLink.h"
#include "Shared/Names.h"
#include "Shared/UninstallEntry.h"
#include "Shared/Version.h"
#include "installer/FolderFailureText.h"
#include "installer/InstallSystem.h"
#include "installer/Resources.h"

namespace Setup {

namespace {

const std::string kUnit = "installer/InstallRun";
constexpr std::uintmax_t kMinimumFreeSpace = 8388608;  // 8 MiB

[[noreturn]] void Fail(const char* identifier) { throw EGeneral(identifier); }

std::int32_t Kibibytes(std::uintmax_t bytes) { return static_cast<std::int32_t>(bytes / 1024); }

}  // namespace

TInstallRun::TInstallRun(const TInstallChoices& choices, TInstallMemo& memo, TInstallSystem& system,
                         TMayWrite mayWrite)
    : FChoices(choices),
      FTexts(SetupTextOf(choices.Language)),
      FMemo(memo),
      FSystem(system),
      FMayWrite(std::move(mayWrite)) {}

bool TInstallRun::RunInstallation() {
  Assert(!FChoices.InstallDir.empty(), "No Set Setup Path", kUnit);
  FInstalledKB = 0;
  try {
    RunStep(FTexts.StepRunningCopy, true, &TInstallRun::StepCloseRunningCopy);
    RunStep(FTexts.StepFreeSpace, true, &TInstallRun::StepCheckFreeSpace);
    RunStep(FTexts.StepCreateDir, true, &TInstallRun::StepCreateDir);
    RunStep(FTexts.StepCopyFiles, true, &TInstallRun::StepCopyFiles);
    RunStep(FTexts.StepRegister, true, &TInstallRun::StepRegister);
    RunStep(FTexts.StepConfig, true, &TInstallRun::StepCreateConfig);
    RunStep(FTexts.StepMenuGroup, FChoices.MenuGroup, &TInstallRun::StepMenuGroup);
    RunStep(FTexts.StepDesktopLink, FChoices.DesktopLink, &TInstallRun::StepDesktopLink);
    RunStep(FTexts.StepQuickLaunch, FChoices.QuickLaunchLink, &TInstallRun::StepQuickLaunchLink);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TInstallRun::RunStep(std::string_view text, bool enabled, void (TInstallRun::*step)()) {
  if (!enabled) return;
  const std::string announced(text);
  FMemo.AddLine(announced + "...");
  const std::size_t line = FMemo.LineCount() - 1;
  try {
    (this->*step)();
  } catch (...) {
    FMemo.ReplaceLine(line, announced + "   - " + std::string(FTexts.Error));
    throw;
  }
  FMemo.ReplaceLine(line, announced + "   - Ok");
  FMemo.AddLine("");
}

void TInstallRun::AddDetail(const std::string& text) { FMemo.AddLine("    " + text); }

void TInstallRun::StepCloseRunningCopy() {
  const std::string program = ResolvedProgramPath(FChoices.InstallDir + "book");
  FSystem.AskCopyToQuit(program);
  FMemo.KeepResponsive();
  FSystem.Pause(50);
  for (int attempt = 0; attempt < 40 && FSystem.IsCopyRunning(program); ++attempt) {
    FMemo.KeepResponsive();
    FSystem.Pause(100);
  }
  if (FSystem.IsCopyRunning(program)) {
    AddDetail(std::string(FTexts.CantCloseCopy));
    Fail("errCloseRunProgram");
  }
}

void TInstallRun::StepCheckFreeSpace() {
  const std::string& folder = FChoices.InstallDir;
  // Where a drive letter would be asked for, the folder must be an absolute path.
  if (folder.front() != '/') {
    AddDetail(std::string(FTexts.BadDrive) + " \"" + folder + "\"");
    Fail("errPathDrive");
  }
  const TFreeSpace space = FSystem.FreeSpaceFor(folder);
  if (!space.Bytes || *space.Bytes < kMinimumFreeSpace) {
    AddDetail(std::string(FTexts.NoFreeSpace) + " " + space.Folder);
    Fail("errDiskSpace");
  }
}

void TInstallRun::StepCreateDir() {
  const std::string& installDir = FChoices.InstallDir;
  const std::string folder = installDir.substr(0, installDir.size() - 1);
  if (FSystem.IsFolder(folder)) return;
  const std::string parent = folder.substr(0, folder.rfind('/') + 1);
  if (!FSystem.IsFolder(parent)) {
    AddDetail(std::string(FTexts.NoFolder) + "  \"" + parent + "\"");
    Fail("errMainDirCreate");
  }
  std::error_code error;
  if (!FSystem.CreateFolder(folder, error)) {
    AddDetail(FolderFailureDetail(FChoices.Language, installDir, error));
    Fail("errMainDirCreate");
  }
}

void TInstallRun::StepCopyFiles() {
  WriteResourceFile("EXEFILE", "PROGRAM", FChoices.InstallDir + "book");
  WriteResourceFile("EXEFILE", "UNINST", FChoices.InstallDir + "uninst");
  if (!FSystem.InstallIcons()) Fail("errFileCopy");
}

void TInstallRun::WriteResourceFile(const std::string& type, const std::string& name,
                                    const std::string& path) {
  AddDetail(path);
  FMemo.KeepResponsive();
  const auto bytes = FindResource(type, name);
  Assert(bytes.has_value(), "Missing resource " + name, kUnit);
  if (FMayWrite(path)) {
    if (!FSystem.WriteExecutable(path, *bytes)) Fail("errFileCopy");
    FInstalledKB += Kibibytes(bytes->size());
  } else if (FSystem.Exists(path)) {
    FInstalledKB += Kibibytes(FSystem.FileSize(path));
  }
  if (!FSystem.Exists(path)) Fail("errFileCopy");
}

void TInstallRun::StepRegister() {
  const std::string& folder = FChoices.InstallDir;
  const std::vector<TUninstallValue> entry = {
      {"DisplayName", ProductIdentifier},
      {"UninstallString", folder + "uninst"},
      {"DisplayIcon", folder + "book"},
      {"DisplayVersion", GetProductVersion(ExecutablePath())},
      {"NoModify", 1},
      {"NoRepair", 1},
      {"Publisher", std::string(FTexts.Publisher)},
      {"UrlInfoAbout", std::string(FTexts.HomePage)},
      {"UrlUpdateInfo", std::string(FTexts.ProductPage)},
      {"HelpLink", std::string(FTexts.HelpPage)},
      {"InstallLang", FChoices.Language},
      {"EstimatedSize", FInstalledKB}};
  if (!FSystem.WriteUninstallEntry(entry)) Fail("errOpenRegistryKey");
}

void TInstallRun::StepCreateConfig() {
  const std::string config = FChoices.InstallDir + "book.cfg";
  AddDetail(config);
  FMemo.KeepResponsive();
  if (FMayWrite(config)) FSystem.WriteLanguageConfig(config, FChoices.ConfigLanguage);
  if (!FSystem.Exists(config)) Fail("errCreateCfgFile");
}

void TInstallRun::WriteMenuLink(const std::string& group, const std::string& target,
                                std::string_view name, std::string_view description) {
  const std::string path = group + LinkFileName(std::string(name));
  AddDetail(path);
  if (FMayWrite(path) && !FSystem.CreateLink(target, name, description, group))
    Fail("errCreateMenuLnk");
}

void TInstallRun::StepMenuGroup() {
  std::string group;
  if (!FSystem.CreateProgramGroup(group)) {
    AddDetail(group);
    Fail("errCreateMenuGroup");
  }
  WriteMenuLink(group, FChoices.InstallDir + "book", ShortcutNames[FChoices.Language],
                FTexts.ProgramDescription);
  WriteMenuLink(group, FChoices.InstallDir + "uninst", UninstallShortcutNames[FChoices.Language],
                FTexts.UninstallDescription);
}

void TInstallRun::StepDesktopLink() {
  const std::string_view name = ShortcutNames[FChoices.Language];
  const std::string path = FSystem.DesktopFolder() + LinkFileName(std::string(name));
  AddDetail(path);
  if (FMayWrite(path) &&
      !FSystem.CreateDesktopLink(FChoices.InstallDir + "book", name, FTexts.ProgramDescription))
    Fail("errCreateDesktopLnk");
}

void TInstallRun::StepQuickLaunchLink() {
  const std::string_view name = ShortcutNames[FChoices.Language];
  const std::string path = FSystem.QuickLaunchFolder() + LinkFileName(std::string(name));
  AddDetail(path);
  if (FMayWrite(path) && !FSystem.CreateQuickLaunchLink(FChoices.InstallDir + "book", name))
    Fail("errCreateQuickLaunchLnk");
}

}  // namespace Setup
