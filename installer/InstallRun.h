#pragma once
// The installation run: the nine steps that "Install" on the wizard's summary page performs.
//
// Each enabled step announces itself with a memo line (its text and "..."), which becomes the
// text and "   - Ok" when it succeeds, followed by an empty line, or the text and "   - " and
// the language's "Error" when it fails; detail lines (four blanks first) follow the step's line
// and stay. The first failing step ends the run, and what the steps before it wrote stays:
//   1 a running contact list in the target folder is asked to quit (at most about 4 s),
//   2 the folder must be absolute and its file system have 8 MiB free,
//   3 the folder is created (one level: its parent must exist; a detail line says why not),
//   4 "book" and "uninst" are written from the installer's resources, with their run bits,
//   5 the uninstall entry gets its twelve values,
//   6 the language goes into "book.cfg" (three keys; the rest of the file stays),
//   7-9 the menu group with the program and uninstaller launchers, the desktop launcher and the
//     quick-launch launcher, each only when chosen.
// Every existing file is written only when the replacement question allows it. The run changes
// the system only through its TInstallSystem and shows its lines only through its TInstallMemo.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "installer/SetupText.h"

namespace Setup {

class TInstallSystem;

// Where the run's lines are shown.
class TInstallMemo {
public:
  virtual ~TInstallMemo() = default;
  virtual void AddLine(const std::string& line) = 0;
  // Replaces an earlier line and shows it with as many after it as fit.
  virtual void ReplaceLine(std::size_t line, const std::string& text) = 0;
  virtual std::size_t LineCount() const = 0;
  // Lets the window repaint while a step writes or waits.
  virtual void KeepResponsive() = 0;
};

struct TInstallChoices {
  std::string InstallDir;  // absolute, with a trailing "/"
  int Language = 2;        // of the texts, the launchers' names and the uninstall entry
  int ConfigLanguage = 2;  // the one "book.cfg" gets
  bool MenuGroup = true;
  bool DesktopLink = true;
  bool QuickLaunchLink = true;
};

// True when the file at the path may be written (the replacement question's answer).
using TMayWrite = std::function<bool(const std::string& path)>;

class TInstallRun {
public:
  TInstallRun(const TInstallChoices& choices, TInstallMemo& memo, TInstallSystem& system,
              TMayWrite mayWrite);

  // Runs the steps in order; false when one failed (its lines say which and why).
  bool RunInstallation();
  // Kibibytes of program files written or kept, each file rounded down.
  std::int32_t InstalledKB() const { return installedKB_; }

private:
  void RunStep(std::string_view text, bool enabled, void (TInstallRun::*step)());
  void AddDetail(const std::string& text);

  void StepCloseRunningCopy();
  void StepCheckFreeSpace();
  void StepCreateDir();
  void StepCopyFiles();
  void StepRegister();
  void StepCreateConfig();
  void StepMenuGroup();
  void StepDesktopLink();
  void StepQuickLaunchLink();
  void WriteResourceFile(const std::string& type, const std::string& name, const std::string& path);
  void WriteMenuLink(const std::string& group, const std::string& target, std::string_view name,
                     std::string_view description);

  const TInstallChoices choices_;
  const TSetupText& texts_;
  TInstallMemo& memo_;
  TInstallSystem& system_;
  TMayWrite mayWrite_;
  std::int32_t installedKB_ = 0;
};

}  // namespace Setup
