// The installation run on its own, over the real desktop of a pretend user session, with one
// operation of the system made to fail at a time.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalDb/UErrors.h"
#include "Platform/UserRegistry.h"
#include "installer/InstallRun.h"
#include "installer/InstallSystem.h"
#include "tests/UserSession.h"

using namespace Setup;

namespace fs = std::filesystem;

namespace {

// The operations a test can make fail, one for each step in the order of the steps.
enum class TFault {
  None,
  CopyKeepsRunning,
  TooLittleSpace,
  FolderDenied,
  ExecutableUnwritable,
  RegistryUnwritable,
  ConfigUnopenable,
  MenuLinkUnwritable,
  DesktopLinkUnwritable,
  QuickLaunchLinkUnwritable,
};

// The real system but for the one operation that is made to fail. Waiting for a running copy
// takes no time, so that a copy that never ends costs nothing.
class TFailingSystem : public TDesktopInstallSystem {
public:
  // Starts as None, so the object acts as the real system until a test sets it; the test clears it
  // again for the retry on the same object.
  TFault Fault = TFault::None;

  void Pause(int) override {}
  // With CopyKeepsRunning a copy is reported running whatever the real check says, so step 1 can
  // never pass.
  bool IsCopyRunning(const std::string& program) override {
    return Fault == TFault::CopyKeepsRunning || TDesktopInstallSystem::IsCopyRunning(program);
  }
  TFreeSpace FreeSpaceFor(const std::string& folder) override {
    TFreeSpace space = TDesktopInstallSystem::FreeSpaceFor(folder);
    // Only the byte count is replaced; the rest of the real answer for the folder is kept.
    if (Fault == TFault::TooLittleSpace) space.Bytes = 8388607;
    return space;
  }
  // The error is set without touching the disk, so the target folder is never made and the step-3
  // artifact stays absent.
  bool CreateFolder(const std::string& path, std::error_code& error) override {
    if (Fault != TFault::FolderDenied) return TDesktopInstallSystem::CreateFolder(path, error);
    error = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  // With the fault set, the && returns false before the real write runs, so nothing reaches the
  // disk; the entry and link overrides below fail the same way.
  bool WriteExecutable(const std::string& path, std::span<const unsigned char> bytes) override {
    return Fault != TFault::ExecutableUnwritable &&
           TDesktopInstallSystem::WriteExecutable(path, bytes);
  }
  bool WriteUninstallEntry(const std::vector<TUninstallValue>& values) override {
    return Fault != TFault::RegistryUnwritable &&
           TDesktopInstallSystem::WriteUninstallEntry(values);
  }
  // This step fails by throwing EGeneral rather than returning false, so the run's handling of
  // exceptions is covered too.
  void WriteLanguageConfig(const std::string& path, int language) override {
    if (Fault == TFault::ConfigUnopenable) throw EGeneral("Error while open " + path);
    TDesktopInstallSystem::WriteLanguageConfig(path, language);
  }
  bool CreateLink(const std::string& target, std::string_view name, std::string_view description,
                  const std::string& folder) override {
    return Fault != TFault::MenuLinkUnwritable &&
           TDesktopInstallSystem::CreateLink(target, name, description, folder);
  }
  bool CreateDesktopLink(const std::string& target, std::string_view name,
                         std::string_view description) override {
    return Fault != TFault::DesktopLinkUnwritable &&
           TDesktopInstallSystem::CreateDesktopLink(target, name, description);
  }
  bool CreateQuickLaunchLink(const std::string& target, std::string_view name) override {
    return Fault != TFault::QuickLaunchLinkUnwritable &&
           TDesktopInstallSystem::CreateQuickLaunchLink(target, name);
  }
};

// Keeps the memo's lines in a vector; ReplaceLine uses at(), so replacing a line that was never
// added throws instead of writing past the end.
class TLinesMemo : public TInstallMemo {
public:
  void AddLine(const std::string& line) override { Lines.push_back(line); }
  void ReplaceLine(std::size_t line, const std::string& text) override { Lines.at(line) = text; }
  std::size_t LineCount() const override { return Lines.size(); }
  void KeepResponsive() override {}

  // The lines that end a step.
  std::vector<std::string> StepLines() const {
    std::vector<std::string> steps;
    for (const std::string& line : Lines)
      if (line.ends_with("   - Ok") || line.ends_with("   - Error")) steps.push_back(line);
    return steps;
  }

  std::vector<std::string> Lines;
};

// The run's nine step titles in order; step n's title is kSteps[n - 1].
const std::vector<std::string> kSteps = {
    "Checking working software availability",   "Checking free space on the hard drive",
    "Creating installation directory",          "Copying program files",
    "Creating a program entry in the Registry", "Creating configuration file",
    "Creating program group in the Start Menu", "Creating a shortcut on the Desktop",
    "Creating a shortcut in the Quick Launch"};

// The step lines of a run that failed at the step of that number (1 to 9); 10 for none.
std::vector<std::string> StepLinesFailingAt(std::size_t failed) {
  // failed = 3 gives the first two titles with "   - Ok" and the third with "   - Error"; failed =
  // 10 never matches a step, so all nine end in "   - Ok".
  std::vector<std::string> lines;
  for (std::size_t step = 1; step <= kSteps.size() && step <= failed; ++step)
    lines.push_back(kSteps[step - 1] + (step == failed ? "   - Error" : "   - Ok"));
  return lines;
}

// Only the first '@' is replaced, and text without one comes back unchanged: "
// @/home/Kalmiq/book" with root /tmp/s gives "    /tmp/s/home/Kalmiq/book".
std::string WithRoot(std::string text, const fs::path& root) {
  const std::size_t mark = text.find('@');
  if (mark != std::string::npos) text.replace(mark, 1, root.string());
  return text;
}

// What a step leaves behind, and how to see it.
struct TArtifact {
  // The number of the step that writes the artifact; it must be present exactly when this is below
  // the failing step.
  std::size_t Step;
  std::string Name;
  // Checked again after each run, so one list serves both the failed run and the retry.
  std::function<bool()> Present;
};

}  // namespace

// For each fault, a fresh session runs the installation with that fault, checks the step lines,
// the detail line and what is left on disk, then clears the fault and runs again over the
// leftovers.
TEST(InstallRunTest, AFailureAtEachStepEndsTheRunThereAndARetrySucceeds) {
  struct {
    TFault fault;
    std::size_t step;
    // The detail line after the failed step's line (none when empty), "@" for the session's
    // root folder.
    std::string detail;
  } cases[] = {
      {TFault::CopyKeepsRunning, 1, "    Can't close a working copy"},
      {TFault::TooLittleSpace, 2, "    Not enough free space on the hard drive @/home"},
      {TFault::FolderDenied, 3,
       "    Couldn't create the directory  \"@/home/Kalmiq/\": access denied"},
      {TFault::ExecutableUnwritable, 4, "    @/home/Kalmiq/book"},
      {TFault::RegistryUnwritable, 5, ""},
      {TFault::ConfigUnopenable, 6, "    @/home/Kalmiq/book.cfg"},
      {TFault::MenuLinkUnwritable, 7, "    @/data/applications/Kalmiq/Vellumark.desktop"},
      {TFault::DesktopLinkUnwritable, 8, "    @/home/Desktop/Vellumark.desktop"},
      {TFault::QuickLaunchLinkUnwritable, 9, "    @/data/applications/Vellumark.desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("failing step " + std::to_string(c.step));
    TUserSession session;
    session.Set("XDG_DATA_HOME", (session.Root / "data").string());
    const fs::path target = session.Root / "home/Kalmiq";
    const fs::path data = session.Root / "data/applications";
    const std::vector<TArtifact> artifacts = {
        {3, "the folder", [&] { return fs::is_directory(target); }},
        {4, "book", [&] { return fs::exists(target / "book"); }},
        {4, "uninst", [&] { return fs::exists(target / "uninst"); }},
        {5, "the uninstall entry", [] { return TUserRegistry().KeyExists("Uninstall\\Kalmiq"); }},
        {6, "book.cfg", [&] { return fs::exists(target / "book.cfg"); }},
        {7, "the program's menu launcher",
         [&] { return fs::exists(data / "Kalmiq/Vellumark.desktop"); }},
        {7, "the uninstaller's menu launcher",
         [&] { return fs::exists(data / "Kalmiq/Uninstall.desktop"); }},
        {8, "the desktop launcher",
         [&] { return fs::exists(session.Root / "home/Desktop/Vellumark.desktop"); }},
        {9, "the quick-launch launcher", [&] { return fs::exists(data / "Vellumark.desktop"); }},
    };
    // The folder ends in "/", which the folder step's detail line shows as "@/home/Kalmiq/".
    const TInstallChoices choices{target.string() + "/"};
    TFailingSystem system;
    // The retry replaces what the failed run wrote.
    const TMayWrite mayWrite = [](const std::string&) { return true; };

    system.Fault = c.fault;
    TLinesMemo failing;
    EXPECT_FALSE(TInstallRun(choices, failing, system, mayWrite).RunInstallation());
    EXPECT_EQ(failing.StepLines(), StepLinesFailingAt(c.step));
    // An ASSERT returns from the whole test, so a missing error line also skips the remaining
    // cases.
    const auto failedLine =
        std::find(failing.Lines.begin(), failing.Lines.end(), kSteps[c.step - 1] + "   - Error");
    ASSERT_NE(failedLine, failing.Lines.end());
    std::vector<std::string> details;
    if (!c.detail.empty()) details.push_back(WithRoot(c.detail, session.Root));
    // After the failed step's line the memo holds only its detail line, or nothing at all when
    // detail is empty, so the run writes no further line.
    EXPECT_EQ(std::vector<std::string>(failedLine + 1, failing.Lines.end()), details);
    // What the steps before wrote stays; nothing of the failed step or after it is there.
    for (const TArtifact& artifact : artifacts)
      EXPECT_EQ(artifact.Present(), artifact.Step < c.step) << artifact.Name;

    // The retry reuses the same system object and choices, so it runs over exactly what the failed
    // run left.
    system.Fault = TFault::None;
    TLinesMemo retried;
    TInstallRun retry(choices, retried, system, mayWrite);
    EXPECT_TRUE(retry.RunInstallation());
    // kSteps.size() + 1 is 10, which no step equals, so every one of the nine steps must end in "
    // - Ok".
    EXPECT_EQ(retried.StepLines(), StepLinesFailingAt(kSteps.size() + 1));
    for (const TArtifact& artifact : artifacts) EXPECT_TRUE(artifact.Present()) << artifact.Name;
    // Each binary is rounded down to whole KB on its own before adding: 5000 and 3000 bytes give 4
    // + 2 = 6, not 8000 / 1024 = 7.
    EXPECT_EQ(retry.InstalledKB(), static_cast<std::int32_t>(fs::file_size(BOOK_BINARY) / 1024 +
                                                             fs::file_size(UNINST_BINARY) / 1024));
    TUserRegistry registry;
    // The uninstall entry must record the same size in KB as the run reports.
    ASSERT_TRUE(registry.OpenKey("Uninstall\\Kalmiq", false));
    EXPECT_EQ(registry.ReadInteger("EstimatedSize"), retry.InstalledKB());
  }
}
