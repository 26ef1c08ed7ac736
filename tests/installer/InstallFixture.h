#pragma once
// The installer's wizard in the test's own process, in a pretend user session (HOME and the
// XDG folders in a temporary folder), with a scripted user who answers the replacement
// question.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include "Tools/Service/FailureApplication.h"
#include "installer/Confirm.h"
#include "installer/MainForm.h"
#include "tests/UserSession.h"
#include "tests/WaitFor.h"

// The tests' application: the installer's own kind, which can hand failures that reach its
// event loop to a handler.
TFailureApplication& FailureTestApplication();

// The answers the scripted user gives, in order, and the questions they were given for.
class TScriptedAnswers {
public:
  TScriptedAnswers();
  void Add(Setup::TConfirmAnswer answer) { queue_.push_back(answer); }
  QStringList Asked;

private:
  void Poll();
  std::deque<Setup::TConfirmAnswer> queue_;
  QTimer timer_;
};

class TInstallFixture : public ::testing::Test {
protected:
  TInstallFixture();
  ~TInstallFixture() override;

  std::filesystem::path Home() const { return session.Root / "home"; }
  std::filesystem::path Data() const { return session.Root / "data"; }
  // The launchers the installer writes in English.
  std::filesystem::path MenuGroup() const { return Data() / "applications/Kalmiq"; }
  std::filesystem::path DesktopLink() const { return Home() / "Desktop/Vellumark.desktop"; }
  std::filesystem::path QuickLaunchLink() const { return Data() / "applications/Vellumark.desktop"; }

  // Goes from the first page to the summary with the folder typed, then presses Install.
  void Install(const std::string& folder);
  // The memo lines that end a step ("   - Ok" or "   - Error").
  QStringList StepLines() const;

  TUserSession session;
  std::unique_ptr<Setup::TMainFormSetup> wizard;
  std::unique_ptr<Setup::TConfirmForm> confirm;
  TScriptedAnswers answers;
};

std::string ReadText(const std::filesystem::path& path);

// Whether a shown window's middle lies at the middle of its screen's free area, give or take the
// thickness of the frame the platform puts around it, which a window cannot know before it shows.
testing::AssertionResult CentredOnScreen(const QWidget& window);
