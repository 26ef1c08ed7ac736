// The uninstaller after a real installation by the installer's wizard, in a pretend home: the
// real program under a private X server, and its window in the test's own process.

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "LocalDb/UErrors.h"
#include "Platform/ApplicationId.h"
#include "Platform/AutoStart.h"
#include "Platform/UserRegistry.h"
#include "Shared/AppSelector.h"
#include "tests/XvfbServer.h"
#include "tests/bkSource/BookProcess.h"
#include "tests/installer/InstallFixture.h"
#include "uninstaller/DeleteExe.h"
#include "uninstaller/Exceptions.h"
#include "uninstaller/FormUninstall.h"

// The process's own environment, handed unchanged to the spawned uninstaller by posix_spawn.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace Uninst;

namespace {


// Runs command through the shell and gathers its standard output. Trailing newlines and spaces are
// trimmed, so a command that prints nothing, or cannot be started, gives an empty string; the
// tests read that as "absent" or "failed".
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    // fgets stops at 255 characters, so a longer line arrives in several pieces, each appended in
    // order.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    ::pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Each test starts from a finished installation into Target(), plus the files, folders and
// autostart entry a user of the program would have, so a test can tell what the uninstaller
// removes from what it keeps.
class UninstallerTest : public TInstallFixture {
protected:
  UninstallerTest() {
    Install(Target().string());
    // Nine "Ok" step lines mean the wizard finished as these tests assume. A different count is
    // reported, but the test still runs.
    EXPECT_EQ(StepLines().filter("   - Ok").size(), 9);
    // What the contact list adds in its folder and the user's autostart list.
    std::ofstream(Target() / "book.dat") << "data";
    std::ofstream(Target() / "book.extras") << "extras";
    for (const char* folder : {"Hist", "Export", "Import"}) fs::create_directories(Target() / folder);
    std::ofstream(Target() / "Hist/2024-03-05.dat") << "data";
    // The command line is the quoted program path followed by " -birth". It gives AutoStarts() a
    // value that the tests expect to vanish after a clean run.
    WriteAutoStartValue("Kalmiq", QuoteExecArgument((Target() / "book").string()) + " -birth");
  }

  fs::path Target() const { return Home() / "Kalmiq"; }
  fs::path Trash() const { return Data() / "Trash"; }
  // True while the uninstall key is still in the user registry. The uninstaller deletes it only
  // after a run without errors.
  bool Registered() const { return TUserRegistry().KeyExists("Uninstall\\Kalmiq"); }
  bool AutoStarts() const { return !ReadAutoStartValue("Kalmiq").empty(); }
  // True if any one of the three launchers survives, so a single leftover fails a test that
  // expects a clean run.
  bool LinksExist() const {
    return fs::exists(DesktopLink()) || fs::exists(QuickLaunchLink()) || fs::exists(MenuGroup());
  }
};

// The installed uninstaller runs as a separate process on a private display and is driven by keys,
// as a user would drive it.
TEST_F(UninstallerTest, TheRealUninstallerClosesTheProgramKeepsTheDataAndRemovesItself) {
  if (Output("command -v Xvfb").empty() || Output("command -v xdotool").empty())
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  TXvfb server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started";

  // A running copy of the installed program gives the uninstaller's first step something to ask to
  // quit.
  TBookProcess book(BOOK_BINARY, Target());
  book.Start({});
  // Waits up to 10 s for the program to register as running.
  ASSERT_TRUE(WaitFor([&] { return IsCopyRunning("Kalmiq", book.Executable()); }, 10s));

  const std::string program = (Target() / "uninst").string();
  session.Set("DISPLAY", server.Display());
  session.Set("QT_QPA_PLATFORM", "xcb");
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t uninst = -1;
  ASSERT_EQ(::posix_spawn(&uninst, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  const std::string display = "DISPLAY=" + server.Display() + " ";
  // --sync waits until the uninstaller shows a visible window, and timeout caps that wait at 10 s.
  // Only the first window id is kept; an empty result means no window appeared.
  const std::string window = Output(display + "timeout 10 xdotool search --sync --onlyvisible --pid " +
                                    std::to_string(uninst) + " 2>/dev/null | head -n 1");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(Output(display + "xdotool getwindowname " + window), "Uninstall Vellumark");
  // The window carries the application icon (the window manager's and task switcher's picture).
  EXPECT_FALSE(Output(display + "xprop -id " + window + " _NET_WM_ICON | grep -m1 -o 'Icon ('").empty());
  // The icon file the installation put in the user's theme, named after the application id. The
  // uninstaller must remove it.
  const fs::path icon = Data() / "icons/hicolor/48x48/apps" / (std::string(ApplicationId()) + ".png");
  EXPECT_TRUE(fs::exists(icon)) << "the installation put the icon into the user's theme";
  // The private server's screen is 320 x 240 and has no panels.
  EXPECT_EQ(Output(display + "xdotool getwindowgeometry " + window + " | grep Position"),
            "  Position: 11,43 (screen: 0)");
  // Return presses the default button, "Remove".
  std::system((display + "timeout 10 xdotool windowfocus --sync " + window +
               " key Return >/dev/null 2>&1")
                  .c_str());
  int status = -1;
  // waitpid with WNOHANG returns the pid only once the child has exited, so this polls without
  // blocking for up to 15 s.
  const bool ended = WaitFor([&] { return ::waitpid(uninst, &status, WNOHANG) == uninst; }, 15s);
  // Killed on timeout, so no uninstaller is left running after the test fails.
  if (!ended) ::kill(uninst, SIGKILL);
  ASSERT_TRUE(ended);

  EXPECT_TRUE(book.WaitExit(2s).has_value()) << "the running program was asked to quit";
  EXPECT_FALSE(fs::exists(Target() / "book"));
  EXPECT_FALSE(fs::exists(Target() / "book.cfg"));
  EXPECT_FALSE(fs::exists(Target() / "uninst")) << "the uninstaller removes its own file";
  EXPECT_FALSE(LinksExist());
  EXPECT_FALSE(fs::exists(icon));
  EXPECT_FALSE(Registered());
  EXPECT_FALSE(AutoStarts());
  // Return leaves the data checkbox unticked, so the contact data and exchange folders must stay.
  for (const char* kept : {"book.dat", "book.extras", "Hist/2024-03-05.dat", "Export", "Import"})
    EXPECT_TRUE(fs::exists(Target() / kept)) << kept;
}

// The form runs inside this process, and the button handler is called directly, without a display
// server.
TEST_F(UninstallerTest, RemovingTheDataMovesItToTheTrash) {
  TMainUninstForm form(Target().string());
  EXPECT_EQ(form.windowTitle(), "Uninstall Vellumark");
  EXPECT_FALSE(form.CbDeleteData->isChecked());
  form.CbDeleteData->setChecked(true);
  form.BtnDeleteClick();
  EXPECT_EQ(form.ErrorText(), "");
  EXPECT_TRUE(DeleteOnExit);
  // DeleteOnExit is a global that later tests expect to be false, so it is reset here.
  DeleteOnExit = false;

  // Each data item must leave the folder and appear in the home trash under its own name, with a
  // record naming where it came from.
  for (const char* item : {"book.dat", "book.extras", "Hist", "Export", "Import"}) {
    EXPECT_FALSE(fs::exists(Target() / item)) << item;
    EXPECT_TRUE(fs::exists(Trash() / "files" / item)) << item;
    const std::string info = ReadText(Trash() / "info" / (std::string(item) + ".trashinfo"));
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << item;
    EXPECT_NE(info.find("Path=" + (Target() / item).string()), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos) << item;
  }
  EXPECT_TRUE(fs::exists(Trash() / "files/Hist/2024-03-05.dat"));
  EXPECT_FALSE(Registered());
  EXPECT_FALSE(LinksExist());

  // Only the uninstaller is left, and with it gone the folder goes too.
  DeleteSelf((Target() / "uninst").string());
  // The trash took the data, so the uninstaller was the folder's last file, and DeleteSelf removes
  // the folder as well.
  EXPECT_FALSE(fs::exists(Target()));
}

// A file of the user's in the menu group keeps that folder from being removed. The run goes on,
// but the error keeps the registry entry and autostart in place.
TEST_F(UninstallerTest, AMenuGroupWithAUserFileIsListedAndTheEntriesStay) {
  std::ofstream(MenuGroup() / "notes.txt") << "mine";
  TMainUninstForm form(Target().string());
  form.BtnDeleteClick();
  // The menu group's path ends in "/" because the step builds it that way.
  EXPECT_EQ(form.ErrorText(), "Couldn't remove folder\n  " + MenuGroup().string() + "/\n");
  EXPECT_FALSE(DeleteOnExit);
  EXPECT_FALSE(form.MemoErrors->isHidden());
  EXPECT_EQ(form.MemoErrors->toPlainText().toStdString(), form.ErrorText());
  EXPECT_EQ(form.LbFolder->text(), "Uninstall is not complete, some errors occured:");
  EXPECT_TRUE(form.BtnDelete->isHidden());
  EXPECT_EQ(form.BtnCancel->text(), "Exit");
  EXPECT_TRUE(Registered());
  EXPECT_TRUE(AutoStarts());
  EXPECT_FALSE(fs::exists(MenuGroup() / "Vellumark.desktop"));
  EXPECT_FALSE(fs::exists(Target() / "book"));
}

TEST_F(UninstallerTest, TheWindowOpensInTheMiddleOfTheScreen) {
  TMainUninstForm form(Target().string());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(CentredOnScreen(form));
}

// Without an uninstall entry, the language comes from the program's config file, and only Exit is
// offered.
TEST_F(UninstallerTest, WithoutAnUninstallEntryItOnlyOffersExit) {
  TUserRegistry().DeleteKey("Uninstall\\Kalmiq");
  {
    // The config file is overwritten with CR LF line ends and blanks around the tag. The blanks
    // must be trimmed before the tag is recognised.
    std::ofstream config(Target() / "book.cfg", std::ios::trunc);
    config << "[Language]\r\nProgLang= UKR \r\n";
  }
  TMainUninstForm form(Target().string());
  EXPECT_EQ(form.UninstLang(), 1);
  EXPECT_EQ(form.LbDescription->text(), "Неможливо видалити Vellumark з папки");
  EXPECT_EQ(form.LbProgress->text(), "Не знайдено запису про програму в реєстрі Windows");
  EXPECT_FALSE(form.LbProgress->isHidden());
  EXPECT_TRUE(form.BtnDelete->isHidden());
  EXPECT_TRUE(form.CbDeleteData->isHidden());
  EXPECT_EQ(form.BtnCancel->text(), "Вихід");

  // Without a config file, the texts fall back to English.
  fs::remove(Target() / "book.cfg");
  TMainUninstForm english(Target().string());
  EXPECT_EQ(english.LbDescription->text(), "Couldn't remove Vellumark from the folder");
  EXPECT_EQ(english.BtnCancel->text(), "Exit");
}

TEST_F(UninstallerTest, AnInstallLanguageOutOfRangeGivesEnglish) {
  TUserRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Uninstall\\Kalmiq", false));
  // 7 is outside the known languages, so the form must use English.
  ASSERT_TRUE(registry.WriteInteger("InstallLang", 7));
  TMainUninstForm form(Target().string());
  EXPECT_EQ(form.UninstLang(), 2);
  EXPECT_EQ(form.LbDescription->text(), "Remove Vellumark software from folder?");
  EXPECT_EQ(form.CbDeleteData->text(), "Remove all contacts data");
  form.BtnDeleteClick();
  EXPECT_EQ(form.ErrorText(), "");
  EXPECT_FALSE(LinksExist());
  DeleteOnExit = false;
}

// A failure thrown from a queued call passes through the event loop, and the handler must show it
// without ending the program.
TEST_F(UninstallerTest, AFailureReachingTheLoopIsListedAndTheWindowGoesOn) {
  TMainUninstForm form(Target().string());
  Uninst::TExceptHandler handler(FailureTestApplication(), form);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTimer::singleShot(0, &form, [] { throw EGeneral("The trash cannot be reached"); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.MemoErrors->isVisible(); }, 2000));

  // The failure's message, then its type name, " :" and exactly eight uppercase hexadecimal
  // digits.
  EXPECT_TRUE(QRegularExpression("^The trash cannot be reached\nEGeneral :[0-9A-F]{8}$")
                  .match(form.MemoErrors->toPlainText())
                  .hasMatch())
      << form.MemoErrors->toPlainText().toStdString();
  EXPECT_EQ(form.LbFolder->text(), "Uninstall is not complete, some errors occured:");
  EXPECT_TRUE(form.BtnDelete->isHidden());
  EXPECT_TRUE(form.CbDeleteData->isHidden());
  EXPECT_TRUE(form.LbProgress->isHidden());
  EXPECT_EQ(form.BtnCancel->text(), "Exit");

  // Exit closes the window after the failure, and nothing is removed or registered for
  // self-deletion.
  QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible()) << "the window still answers";
  EXPECT_FALSE(DeleteOnExit);
  EXPECT_TRUE(fs::exists(Target() / "book"));
  EXPECT_TRUE(Registered());
}

}  // namespace
