/*
 * Drives the installation as a fixed sequence of member-function steps through RunStep, which
 * frames each step in memo lines and rethrows its failure. A step fails by throwing EGeneral
 * through Fail with an error identifier, and RunInstallation turns a std::exception into false, so
 * later steps never run. installedKB_ is summed by the copy step and read by the register step, so
 * copying must come first. Every change to files, launchers and the uninstall entry goes through
 * system_, and each existing file is written only when mayWrite_ allows it.
 */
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
// That is 8 × 1024 × 1024 bytes, compared with the available space of the nearest existing
// folder's file system.
constexpr std::uintmax_t kMinimumFreeSpace = 8388608;  // 8 MiB

[[noreturn]] void Fail(const char* identifier) { throw EGeneral(identifier); }

// Rounds down: a 1536-byte file counts as 1 KiB, and a 1023-byte file as 0.
std::int32_t Kibibytes(std::uintmax_t bytes) { return static_cast<std::int32_t>(bytes / 1024); }

}  // namespace

TInstallRun::TInstallRun(const TInstallChoices& choices, TInstallMemo& memo, TInstallSystem& system,
                         TMayWrite mayWrite)
    : choices_(choices),
      texts_(SetupTextOf(choices.Language)),
      memo_(memo),
      system_(system),
      mayWrite_(std::move(mayWrite)) {}

bool TInstallRun::RunInstallation() {
  Assert(!choices_.InstallDir.empty(), "No Set Setup Path", kUnit);
  // Reset so that a repeated run on the same object does not add to the previous total.
  installedKB_ = 0;
  try {
    RunStep(texts_.StepRunningCopy, true, &TInstallRun::StepCloseRunningCopy);
    RunStep(texts_.StepFreeSpace, true, &TInstallRun::StepCheckFreeSpace);
    RunStep(texts_.StepCreateDir, true, &TInstallRun::StepCreateDir);
    RunStep(texts_.StepCopyFiles, true, &TInstallRun::StepCopyFiles);
    RunStep(texts_.StepRegister, true, &TInstallRun::StepRegister);
    RunStep(texts_.StepConfig, true, &TInstallRun::StepCreateConfig);
    RunStep(texts_.StepMenuGroup, choices_.MenuGroup, &TInstallRun::StepMenuGroup);
    RunStep(texts_.StepDesktopLink, choices_.DesktopLink, &TInstallRun::StepDesktopLink);
    RunStep(texts_.StepQuickLaunch, choices_.QuickLaunchLink, &TInstallRun::StepQuickLaunchLink);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TInstallRun::RunStep(std::string_view text, bool enabled, void (TInstallRun::*step)()) {
  if (!enabled) return;
  const std::string announced(text);
  memo_.AddLine(announced + "...");
  // The index is taken before the step runs, because its detail lines are appended afterwards and
  // the status must replace this line, not the last one.
  const std::size_t line = memo_.LineCount() - 1;
  try {
    (this->*step)();
  } catch (...) {
    memo_.ReplaceLine(line, announced + "   - " + std::string(texts_.Error));
    // Rethrown so that the run stops; the trailing empty line is added only on success.
    throw;
  }
  memo_.ReplaceLine(line, announced + "   - Ok");
  memo_.AddLine("");
}

void TInstallRun::AddDetail(const std::string& text) { memo_.AddLine("    " + text); }

void TInstallRun::StepCloseRunningCopy() {
  const std::string program = ResolvedProgramPath(choices_.InstallDir + "book");
  system_.AskCopyToQuit(program);
  memo_.KeepResponsive();
  system_.Pause(50);
  // The first 50 ms pause plus at most 40 checks of 100 ms give the limit of about 4 s;
  // KeepResponsive lets the window repaint between waits.
  for (int attempt = 0; attempt < 40 && system_.IsCopyRunning(program); ++attempt) {
    memo_.KeepResponsive();
    system_.Pause(100);
  }
  if (system_.IsCopyRunning(program)) {
    AddDetail(std::string(texts_.CantCloseCopy));
    Fail("errCloseRunProgram");
  }
}

void TInstallRun::StepCheckFreeSpace() {
  const std::string& folder = choices_.InstallDir;
  // Where a drive letter would be asked for, the folder must be an absolute path.
  if (folder.front() != '/') {
    AddDetail(std::string(texts_.BadDrive) + " \"" + folder + "\"");
    Fail("errPathDrive");
  }
  const TFreeSpace space = system_.FreeSpaceFor(folder);
  // A size that cannot be read fails like a full disk; the detail then names the folder that was
  // checked, which may be empty.
  if (!space.Bytes || *space.Bytes < kMinimumFreeSpace) {
    AddDetail(std::string(texts_.NoFreeSpace) + " " + space.Folder);
    Fail("errDiskSpace");
  }
}

void TInstallRun::StepCreateDir() {
  const std::string& installDir = choices_.InstallDir;
  // Strips the trailing slash: "/opt/app/" gives the folder "/opt/app" and the parent "/opt/"
  // (rfind finds index 4, plus one).
  const std::string folder = installDir.substr(0, installDir.size() - 1);
  if (system_.IsFolder(folder)) return;
  const std::string parent = folder.substr(0, folder.rfind('/') + 1);
  // Only one level is created, so a missing parent is reported rather than created.
  if (!system_.IsFolder(parent)) {
    AddDetail(std::string(texts_.NoFolder) + "  \"" + parent + "\"");
    Fail("errMainDirCreate");
  }
  std::error_code error;
  if (!system_.CreateFolder(folder, error)) {
    // The detail quotes InstallDir with its trailing slash, not the stripped folder.
    AddDetail(FolderFailureDetail(choices_.Language, installDir, error));
    Fail("errMainDirCreate");
  }
}

void TInstallRun::StepCopyFiles() {
  WriteResourceFile("EXEFILE", "PROGRAM", choices_.InstallDir + "book");
  WriteResourceFile("EXEFILE", "UNINST", choices_.InstallDir + "uninst");
  // Icons are installed after both executables, and their failure fails the whole step.
  if (!system_.InstallIcons()) Fail("errFileCopy");
}

void TInstallRun::WriteResourceFile(const std::string& type, const std::string& name,
                                    const std::string& path) {
  AddDetail(path);
  memo_.KeepResponsive();
  const auto bytes = FindResource(type, name);
  Assert(bytes.has_value(), "Missing resource " + name, kUnit);
  // A declined overwrite still counts the kept file's size toward EstimatedSize.
  if (mayWrite_(path)) {
    if (!system_.WriteExecutable(path, *bytes)) Fail("errFileCopy");
    installedKB_ += Kibibytes(bytes->size());
  } else if (system_.Exists(path)) {
    installedKB_ += Kibibytes(system_.FileSize(path));
  }
  // Checked after both branches, so a declined write with no file present fails the step.
  if (!system_.Exists(path)) Fail("errFileCopy");
}

void TInstallRun::StepRegister() {
  const std::string& folder = choices_.InstallDir;
  // EstimatedSize takes installedKB_ from the copy step, and the version is read from the file
  // ExecutablePath names.
  const std::vector<TUninstallValue> entry = {
      {"DisplayName", ProductIdentifier},
      {"UninstallString", folder + "uninst"},
      {"DisplayIcon", folder + "book"},
      {"DisplayVersion", GetProductVersion(ExecutablePath())},
      {"NoModify", 1},
      {"NoRepair", 1},
      {"Publisher", std::string(texts_.Publisher)},
      {"UrlInfoAbout", std::string(texts_.HomePage)},
      {"UrlUpdateInfo", std::string(texts_.ProductPage)},
      {"HelpLink", std::string(texts_.HelpPage)},
      {"InstallLang", choices_.Language},
      {"EstimatedSize", installedKB_}};
  if (!system_.WriteUninstallEntry(entry)) Fail("errOpenRegistryKey");
}

void TInstallRun::StepCreateConfig() {
  const std::string config = choices_.InstallDir + "book.cfg";
  AddDetail(config);
  memo_.KeepResponsive();
  // A declined overwrite keeps the existing file. The return of WriteLanguageConfig is not
  // checked; only the file's existence afterwards is.
  if (mayWrite_(config)) system_.WriteLanguageConfig(config, choices_.ConfigLanguage);
  if (!system_.Exists(config)) Fail("errCreateCfgFile");
}

void TInstallRun::WriteMenuLink(const std::string& group, const std::string& target,
                                std::string_view name, std::string_view description) {
  const std::string path = group + LinkFileName(std::string(name));
  AddDetail(path);
  // A declined overwrite skips the launcher without failing; only a refused creation fails.
  if (mayWrite_(path) && !system_.CreateLink(target, name, description, group))
    Fail("errCreateMenuLnk");
}

void TInstallRun::StepMenuGroup() {
  std::string group;
  // CreateProgramGroup fills group; on failure, whatever it left there becomes the detail line.
  if (!system_.CreateProgramGroup(group)) {
    AddDetail(group);
    Fail("errCreateMenuGroup");
  }
  WriteMenuLink(group, choices_.InstallDir + "book", ShortcutNames[choices_.Language],
                texts_.ProgramDescription);
  WriteMenuLink(group, choices_.InstallDir + "uninst", UninstallShortcutNames[choices_.Language],
                texts_.UninstallDescription);
}

void TInstallRun::StepDesktopLink() {
  const std::string_view name = ShortcutNames[choices_.Language];
  // This path serves only the question and the detail line; CreateDesktopLink receives the target,
  // name and description instead.
  const std::string path = system_.DesktopFolder() + LinkFileName(std::string(name));
  AddDetail(path);
  if (mayWrite_(path) &&
      !system_.CreateDesktopLink(choices_.InstallDir + "book", name, texts_.ProgramDescription))
    Fail("errCreateDesktopLnk");
}

void TInstallRun::StepQuickLaunchLink() {
  const std::string_view name = ShortcutNames[choices_.Language];
  // As for the desktop, the path only feeds the question and the detail line, and the launcher
  // gets no description.
  const std::string path = system_.QuickLaunchFolder() + LinkFileName(std::string(name));
  AddDetail(path);
  if (mayWrite_(path) && !system_.CreateQuickLaunchLink(choices_.InstallDir + "book", name))
    Fail("errCreateQuickLaunchLnk");
}

}  // namespace Setup
