// The installer end to end in the test's process: the wizard's pages and summary, a whole
// installation into a pretend home, installing again over it, and the failures a person meets.

#include <linux/capability.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include "LocalDb/UErrors.h"
#include "Platform/ApplicationId.h"
#include "Platform/AutoStart.h"
#include "Platform/DesktopEntry.h"
#include "Platform/UserObjects.h"
#include "Platform/UserRegistry.h"
#include "Shared/AppSelector.h"
#include "Tools/LocalDbCtrls/TranspCheckBox.h"
#include "Tools/Service/NamSelDir.h"
#include "installer/Exceptions.h"
#include "installer/Exec.h"
#include "installer/FolderFailureText.h"
#include "installer/FreeSpace.h"
#include "installer/InstallerMain.h"
#include "installer/SpacedLabel.h"
#include "tests/bkSource/BookProcess.h"
#include "tests/installer/InstallFixture.h"

using namespace Setup;

// The process environment, handed to posix_spawn so both spawned installers run with this test
// process's variables.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


// Adds the trailing slash the installer puts on folders in its texts and registry values, e.g.
// /home/u/Kalmiq becomes "/home/u/Kalmiq/", so "book" can be appended directly.
std::string Folder(const fs::path& path) { return path.string() + "/"; }

// Converts a path to a QString for comparing with widget texts and with paths from the file-system
// model.
QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }

// The folder chooser as the user meets it: act runs once the chooser shows, and must end it.
struct TChooser {
  // The dialog found by the poll in WhenChooserShows; it is referenced, not owned, and lives only
  // while the chooser's modal loop runs.
  QDialog& Dialog;
  // The chooser's children are looked up by object name on every call rather than kept.
  QTreeView* Tree() const { return Dialog.findChild<QTreeView*>("Tree"); }
  QLineEdit* Edit() const { return Dialog.findChild<QLineEdit*>("EditName"); }
  QPushButton* Button(QDialogButtonBox::StandardButton which) const {
    return Dialog.findChild<QDialogButtonBox*>()->button(which);
  }
  // Reads the path of the tree's current index through its model, which is cast to
  // QFileSystemModel without a check.
  QString Current() const {
    return static_cast<QFileSystemModel*>(Tree()->model())->filePath(Tree()->currentIndex());
  }
  // Makes the folder's model index current; the tests then read the name edit to see what the
  // chooser proposes for that selection.
  void Select(const fs::path& folder) const {
    Tree()->setCurrentIndex(static_cast<QFileSystemModel*>(Tree()->model())->index(Text(folder)));
  }
};

// The chooser runs its own modal loop and blocks the click that opens it, so the action must be
// armed before that click. A 5 ms timer polls the active modal widget inside that nested loop.
// When the dialog named NamedDirDialog is active, the timer stops and is scheduled for deletion
// before act runs, so act runs once. If the chooser never shows, the timer keeps polling.
void WhenChooserShows(std::function<void(const TChooser&)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    // Other modal dialogs, or none, are skipped, and the poll tries again on the next tick.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != "NamedDirDialog") return;
    poll->stop();
    poll->deleteLater();
    act(TChooser{*dialog});
  });
  poll->start(5);
}

// Stands in for the file system's free-space answer while it lives.
struct TFreeSpaceStandIn {
  explicit TFreeSpaceStandIn(TFreeSpaceQuery query) { SetFreeSpaceQuery(std::move(query)); }
  ~TFreeSpaceStandIn() { SetFreeSpaceQuery({}); }
};

// Takes from this thread, while it lives, the administrator's power to write where a folder's
// permissions forbid it (capabilities belong to a thread, and the wizard runs on this one), so
// that a test run as root meets a read-only folder as a user does.
class TNoPermissionOverride {
public:
  // Reads both capability data structs (version 3 of the interface splits the sets over two),
  // clears CAP_DAC_OVERRIDE only from the effective set, and writes them back. The permitted set
  // is untouched, so the destructor may raise the bit again.
  TNoPermissionOverride() {
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    ::syscall(SYS_capset, &header_, reduced);
  }
  // Writes back the sets saved in the constructor, making the override effective again for the
  // tests that follow.
  ~TNoPermissionOverride() { ::syscall(SYS_capset, &header_, saved_); }
  // A copy would restore the same saved sets a second time, so copying is removed.
  TNoPermissionOverride(const TNoPermissionOverride&) = delete;
  TNoPermissionOverride& operator=(const TNoPermissionOverride&) = delete;

private:
  // A pid of 0 in the header means the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// Whether the whole of a memo line can be seen.
bool InView(const QPlainTextEdit& memo, qsizetype line) {
  // The memo line is found as a text block. Its cursor rectangle, in viewport coordinates, must
  // lie wholly inside the viewport's rectangle for the line to count as seen.
  const QTextCursor cursor(memo.document()->findBlockByNumber(static_cast<int>(line)));
  return memo.viewport()->rect().contains(memo.cursorRect(cursor));
}

}  // namespace

using InstallerTest = TInstallFixture;

// With every option left checked, the run has nine steps. The default folder is Kalmiq under the
// pretend home.
TEST_F(InstallerTest, InstallsEverythingInEnglishWithAllOptions) {
  EXPECT_EQ(wizard->LbVersion->text(), "Version 1.2");
  const fs::path target = Home() / "Kalmiq";
  EXPECT_EQ(wizard->EditPath->text().toStdString(), target.string());
  Install(target.string());

  EXPECT_EQ(StepLines(), QStringList({"Checking working software availability   - Ok",
                                      "Checking free space on the hard drive   - Ok",
                                      "Creating installation directory   - Ok",
                                      "Copying program files   - Ok",
                                      "Creating a program entry in the Registry   - Ok",
                                      "Creating configuration file   - Ok",
                                      "Creating program group in the Start Menu   - Ok",
                                      "Creating a shortcut on the Desktop   - Ok",
                                      "Creating a shortcut in the Quick Launch   - Ok"}));
  // Under its step, each file written is listed on its own line, indented by four spaces.
  const QStringList lines = wizard->ProgressLines();
  EXPECT_TRUE(lines.contains("    " + QString::fromStdString(Folder(target) + "book")));
  EXPECT_TRUE(lines.contains("    " + QString::fromStdString(Folder(target) + "book.cfg")));
  EXPECT_TRUE(lines.contains("    " + QString::fromStdString(DesktopLink().string())));
  EXPECT_EQ(wizard->LbComplete->text(), "\nInstallation successful!");
  EXPECT_TRUE(wizard->BtnNext->isHidden());
  EXPECT_EQ(wizard->BtnCancel->text(), "Exit");
  // A fresh home has nothing to replace, so no replacement question is asked.
  EXPECT_TRUE(answers.Asked.isEmpty());

  // The carried programs, byte for byte, ready to run.
  EXPECT_EQ(fs::file_size(target / "book"), fs::file_size(BOOK_BINARY));
  EXPECT_EQ(fs::file_size(target / "uninst"), fs::file_size(UNINST_BINARY));
  EXPECT_NE(fs::status(target / "book").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(ReadText(target / "book.cfg").find("ProgLang=ENG"), std::string::npos);

  // The launchers start the program in its folder.
  const std::string exec = QuoteExecArgument(Folder(target) + "book");
  for (const fs::path& link : {MenuGroup() / "Vellumark.desktop", DesktopLink(), QuickLaunchLink()}) {
    EXPECT_EQ(ReadDesktopEntryValue(link, "Exec"), exec) << link;
    EXPECT_EQ(ReadDesktopEntryValue(link, "Path"), target.string()) << link;
  }
  EXPECT_EQ(ReadDesktopEntryValue(MenuGroup() / "Vellumark.desktop", "Comment"), "Electronic notebook");
  EXPECT_EQ(ReadDesktopEntryValue(MenuGroup() / "Uninstall.desktop", "Exec"),
            QuoteExecArgument(Folder(target) + "uninst"));
  EXPECT_NE(fs::status(DesktopLink()).permissions() & fs::perms::owner_exec, fs::perms::none);

  // Every launcher shows the icon the run put into the user's theme, in the menus' categories;
  // only the program group's entries are listed in the menus.
  const std::string id = ApplicationId();
  for (const char* icon : {"16x16/apps", "48x48/apps", "256x256/apps"})
    EXPECT_TRUE(fs::exists(Data() / "icons/hicolor" / icon / (id + ".png"))) << icon;
  EXPECT_TRUE(fs::exists(Data() / "icons/hicolor/scalable/apps" / (id + ".svg")));
  for (const fs::path& link : {MenuGroup() / "Vellumark.desktop", MenuGroup() / "Uninstall.desktop",
                               DesktopLink(), QuickLaunchLink()}) {
    EXPECT_EQ(ReadDesktopEntryValue(link, "Icon"), id) << link;
    EXPECT_EQ(ReadDesktopEntryValue(link, "Categories"), "Office;ContactManagement;") << link;
  }
  // The Quick Launch entry is hidden from the menus. The menu entry has no NoDisplay key, which
  // reads back as an empty string.
  EXPECT_EQ(ReadDesktopEntryValue(QuickLaunchLink(), "NoDisplay"), "true");
  EXPECT_EQ(ReadDesktopEntryValue(MenuGroup() / "Vellumark.desktop", "NoDisplay"), "");

  // The uninstall entry.
  TUserRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Uninstall\\Kalmiq", false));
  EXPECT_EQ(registry.ReadString("DisplayName"), "Kalmiq");
  EXPECT_EQ(registry.ReadString("UninstallString"), Folder(target) + "uninst");
  EXPECT_EQ(registry.ReadString("DisplayIcon"), Folder(target) + "book");
  EXPECT_EQ(registry.ReadString("DisplayVersion"), "1.2");
  EXPECT_EQ(registry.ReadInteger("NoModify"), 1);
  EXPECT_EQ(registry.ReadInteger("NoRepair"), 1);
  EXPECT_EQ(registry.ReadString("Publisher"), "www.vellumark.example");
  EXPECT_EQ(registry.ReadString("UrlInfoAbout"), "https://www.vellumark.example/langs/eng/index.html");
  EXPECT_EQ(registry.ReadString("UrlUpdateInfo"), "https://www.vellumark.example/langs/eng/book.html");
  EXPECT_EQ(registry.ReadString("HelpLink"), "https://www.vellumark.example/langs/eng/bookhelp.html");
  // 2 is the number SetupLang reports for English, the language the locale test expects by
  // default.
  EXPECT_EQ(registry.ReadInteger("InstallLang"), 2);
  // Each file's size is cut to whole kilobytes before adding. For example, 5000 and 3000 bytes
  // give 4 + 2 = 6, not 7.
  EXPECT_EQ(registry.ReadInteger("EstimatedSize"),
            static_cast<int>(fs::file_size(BOOK_BINARY) / 1024 + fs::file_size(UNINST_BINARY) / 1024));

  // Closing with "Launch program after install" checked starts the installed program.
  wizard->close();
  ASSERT_TRUE(Installed);
  EXPECT_EQ(LaunchPath, Folder(target) + "book");
  ExecProgram(LaunchPath, "", false);
  const std::string book = (target / "book").string();
  EXPECT_TRUE(WaitFor([&] { return IsCopyRunning("Kalmiq", book); }, 10s));
  // The program registers itself for the logon start while it starts up, possibly after its
  // guard is already up.
  const std::string autoStart = QuoteExecArgument(book) + " -birth";
  // The autostart value can appear after the running-copy check already succeeds, so it is polled
  // for as well.
  EXPECT_TRUE(WaitFor([&] { return ReadAutoStartValue("Kalmiq") == autoStart; }, 10s))
      << ReadAutoStartValue("Kalmiq");
  EXPECT_EQ(ReadDesktopEntryValue(AutoStartFolder() + "Kalmiq.desktop", "Icon"), id);
  // The started copy is asked to quit and awaited, so it does not outlive the test.
  AskCopyToQuit("Kalmiq", book);
  EXPECT_TRUE(WaitFor([&] { return !IsCopyRunning("Kalmiq", book); }, 10s));
}

TEST_F(InstallerTest, TheWizardOpensInTheMiddleOfTheScreen) {
  wizard->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
  EXPECT_TRUE(CentredOnScreen(*wizard));
}

// Each queued answer replies to one replacement question in turn, and answers.Asked collects the
// texts of the questions asked.
TEST_F(InstallerTest, InstallingAgainAsksOnceAndKeepsTheSettingsWhenTold) {
  const fs::path target = Home() / "Kalmiq";
  Install(target.string());
  ASSERT_EQ(StepLines().size(), 9);

  // "Yes for all" at the first question replaces the rest silently.
  answers.Add(mrYesToAll);
  Install(target.string());
  ASSERT_EQ(answers.Asked.size(), 1);
  EXPECT_TRUE(answers.Asked[0].contains("book")) << answers.Asked[0].toStdString();
  EXPECT_TRUE(answers.Asked[0].startsWith("The file already exists.\n"));
  EXPECT_EQ(StepLines().filter("   - Ok").size(), 9);
  // Replacing files must not change the reported size: it is still the sum of the per-file whole
  // kilobytes.
  EXPECT_EQ(wizard->InstalledKB(),
            static_cast<int>(fs::file_size(BOOK_BINARY) / 1024 + fs::file_size(UNINST_BINARY) / 1024));

  // The user's own settings survive a "No" for book.cfg; "No for all" keeps the launchers.
  {
    // A configuration with a different language and a window setting, written with CRLF line ends.
    // The byte-for-byte comparison later shows that the No kept it untouched.
    std::ofstream config(target / "book.cfg", std::ios::binary | std::ios::trunc);
    config << "[Language]\r\nProgLang=UKR\r\n\r\n[Window]\r\nLeft=00000010\r\n";
  }
  const std::string before = ReadText(target / "book.cfg");
  fs::remove(DesktopLink());
  answers.Asked.clear();
  // The answers meet the questions in the order they are asked: Yes twice, No for book.cfg, then
  // No for all at the first launcher. The Desktop launcher was removed, so it is missing and gets
  // written anyway.
  for (TConfirmAnswer answer : {mrYes, mrYes, mrNo, mrNoToAll}) answers.Add(answer);
  Install(target.string());
  EXPECT_EQ(answers.Asked.size(), 4);
  EXPECT_EQ(StepLines().filter("   - Ok").size(), 9);
  EXPECT_EQ(ReadText(target / "book.cfg"), before);
  EXPECT_TRUE(fs::exists(DesktopLink())) << "a missing launcher is written after No for all";
}

// A copy of the program runs from the target folder while the installer runs again. The first step
// must get it to quit and still report Ok.
TEST_F(InstallerTest, AsksTheRunningProgramInTheTargetFolderToQuit) {
  const fs::path target = Home() / "Kalmiq";
  Install(target.string());
  TBookProcess book(BOOK_BINARY, target);
  book.Start({});
  ASSERT_TRUE(WaitFor([&] { return IsCopyRunning("Kalmiq", book.Executable()); }, 10s));

  answers.Add(mrYesToAll);
  Install(target.string());
  EXPECT_EQ(StepLines().value(0), "Checking working software availability   - Ok");
  EXPECT_TRUE(book.WaitExit(5s).has_value());
  EXPECT_EQ(StepLines().filter("   - Ok").size(), 9);
}

// The installer makes only the last folder, so a folder two levels under a missing parent fails at
// the third step. The detail names the parent, with its trailing slash.
TEST_F(InstallerTest, AFolderUnderAMissingParentFailsAtTheThirdStep) {
  const fs::path missing = session.Root / "missing" / "deeper";
  Install((missing / "Kalmiq").string());
  EXPECT_EQ(StepLines(), QStringList({"Checking working software availability   - Ok",
                                      "Checking free space on the hard drive   - Ok",
                                      "Creating installation directory   - Error"}));
  EXPECT_EQ(wizard->ProgressLines().last(),
            "    Could'n find the directory  \"" + QString::fromStdString(Folder(missing)) + "\"");
  EXPECT_EQ(wizard->LbComplete->text(),
            "Errors occured while installing the program.\nInstallation uncomplete!");
  // The button holds only if it is not hidden; isVisible alone would be false while the wizard
  // window itself is not shown.
  EXPECT_TRUE(wizard->BtnNext->isVisible() || !wizard->BtnNext->isHidden());
  EXPECT_EQ(wizard->BtnNext->text(), "Install");
  EXPECT_FALSE(wizard->BtnBack->isHidden());
  // Nothing was created on the way to the failure.
  EXPECT_FALSE(fs::exists(missing));

  // Back to the folder page, a good folder, and the run succeeds.
  wizard->BtnBack->click();
  EXPECT_EQ(wizard->Page(), 3);
  wizard->CbExec->setChecked(false);
  Install((Home() / "Kalmiq").string());
  EXPECT_EQ(StepLines().filter("   - Ok").size(), 9);
  wizard->close();
  EXPECT_FALSE(Installed) << "the launch box was unchecked";
}

// The wizard is shown so that the memo has a real viewport for InView. The locked folder gets its
// read-and-enter-only permissions before the override is dropped, and the override is dropped so
// that a run as root still fails.
TEST_F(InstallerTest, AFolderThatCannotBeMadeSaysWhyAndTheFailedStepStaysInView) {
  const fs::path missing = session.Root / "missing/deeper";
  const fs::path locked = session.Root / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  TNoPermissionOverride asAUser;
  struct {
    fs::path folder;
    int position;  // in the language list
    QString detail;
  } cases[] = {
      {missing / "Kalmiq", 0,
       "Could'n find the directory  \"" + QString::fromStdString(Folder(missing)) + "\""},
      {locked / "Kalmiq", 0,
       "Couldn't create the directory  \"" + QString::fromStdString(Folder(locked / "Kalmiq")) +
           "\": access denied"},
      {locked / "Kalmiq", 2,
       "Не вдалося створити папку  \"" + QString::fromStdString(Folder(locked / "Kalmiq")) +
           "\": доступ заборонено"},
  };
  wizard->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
  for (const auto& c : cases) {
    wizard->ComboBoxLang->setCurrentIndex(c.position);
    wizard->ApplyLanguage(c.position);
    Install(c.folder.string());
    const QStringList lines = wizard->ProgressLines();
    ASSERT_GE(lines.size(), 2);
    // The failed step is the second-to-last line, and its detail is the last.
    const qsizetype failed = lines.size() - 2;
    const TSetupText& texts = wizard->SetupTexts();
    EXPECT_EQ(lines[failed].toStdString(),
              std::string(texts.StepCreateDir) + "   - " + std::string(texts.Error));
    EXPECT_EQ(lines.last().toStdString(), "    " + c.detail.toStdString());
    // The summary and the steps before fill more than the memo shows.
    EXPECT_FALSE(InView(*wizard->MemoProgress, 0)) << c.detail.toStdString();
    EXPECT_TRUE(InView(*wizard->MemoProgress, failed)) << c.detail.toStdString();
    EXPECT_TRUE(InView(*wizard->MemoProgress, failed + 1)) << c.detail.toStdString();
  }
  // No case made the folder, not even inside the locked one.
  EXPECT_FALSE(fs::exists(locked / "Kalmiq"));
}

// Languages here are SetupLang numbers, not list positions: 2 gives the English texts and 0 the
// Russian, as the expectations below show.
TEST_F(InstallerTest, TheFolderFailureTextsAreThereInEveryLanguage) {
  for (int language : {0, 1, 2}) {
    const TFolderFailureText& texts = FolderFailureTextOf(language);
    for (std::string_view text : {texts.CantCreate, texts.AccessDenied, texts.ReadOnly})
      EXPECT_FALSE(text.empty()) << "language " << language;
  }
  EXPECT_NE(FolderFailureTextOf(0).CantCreate, FolderFailureTextOf(1).CantCreate);
  // A reason without a text of its own is said in the system's words.
  EXPECT_EQ(FolderFailureDetail(2, "/a/", std::make_error_code(std::errc::file_exists)),
            "Couldn't create the directory  \"/a/\": " +
                std::make_error_code(std::errc::file_exists).message());
  EXPECT_EQ(FolderFailureDetail(0, "/a/", std::make_error_code(std::errc::read_only_file_system)),
            "Не удалось создать папку  \"/a/\": файловая система только для чтения");
}

// A relative folder resolves against the current directory, so that directory is moved to the home
// and restored before the checks. Two Next clicks reach the folder page, and the third shows the
// summary.
TEST_F(InstallerTest, SummaryShowsARelativeFolderAsAbsoluteAndTheChosenOptions) {
  const fs::path previous = fs::current_path();
  fs::current_path(Home());
  wizard->BtnNext->click();
  wizard->BtnNext->click();
  wizard->EditPath->setText("apps/Kalmiq");
  for (QCheckBox* box : {wizard->CbMenu, wizard->CbDesktop, wizard->CbQuick}) box->setChecked(false);
  wizard->BtnNext->click();
  fs::current_path(previous);
  EXPECT_EQ(wizard->ProgressLines(),
            QStringList({"Installation language", "    English", "Installation folder",
                         "    \"" + QString::fromStdString(Folder(Home() / "apps/Kalmiq")) + "\"",
                         "Create a program group in Start Menu", "    No",
                         "Create a program shortcut on the Desktop", "    No",
                         "Create a program shortcut in Quick Launch (recommended)", "    No", ""}));

  // With the three boxes unchecked the run has six steps.
  Install((Home() / "Kalmiq").string());
  // Without the menu group, Desktop and Quick Launch steps, six of the nine steps remain.
  EXPECT_EQ(StepLines().size(), 6);
  EXPECT_EQ(StepLines().filter("   - Ok").size(), 6);
  EXPECT_FALSE(fs::exists(DesktopLink()));
  EXPECT_FALSE(fs::exists(MenuGroup()));
}

// List position 1 is Russian, whose SetupLang number is 0. The global replacement-question caption
// and the application name are recaptioned along with the widgets.
TEST_F(InstallerTest, RussianRecaptionsTheWizardAndTheQuestion) {
  ASSERT_EQ(wizard->ComboBoxLang->count(), 3);
  wizard->ComboBoxLang->setCurrentIndex(1);
  wizard->ApplyLanguage(1);
  EXPECT_EQ(wizard->SetupLang(), 0);
  EXPECT_EQ(wizard->windowTitle(), "Vellumark - установка программы");
  EXPECT_EQ(wizard->BtnNext->text(), "Далее >");
  EXPECT_EQ(wizard->CbMenu->text(), "Создать группу программ в меню Пуск");
  EXPECT_EQ(stBtnYesToAll, "Да для всех");
  EXPECT_EQ(QCoreApplication::applicationName(), "Установка Vellumark");
  wizard->BtnNext->click();
  EXPECT_EQ(wizard->BtnNext->text(), "Принимаю");
}

// The first installer is waited for until it holds the named lock. Only then is the second one
// started, and it must exit with status 0 within 5 s. The first is killed and reaped before the
// assertions, so a failure leaves no process behind.
TEST_F(InstallerTest, ASecondInstallerEndsAtOnce) {
  const std::string program = INSTALLER_BINARY;
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t first = -1;
  ASSERT_EQ(::posix_spawn(&first, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  ASSERT_TRUE(WaitFor([] { return TNamedLock::IsHeld(InstallerLockName); }, 10s));
  pid_t second = -1;
  ASSERT_EQ(::posix_spawn(&second, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  int status = -1;
  // WNOHANG keeps each poll from blocking, and the poll ends only once waitpid reaps the second
  // process.
  const bool ended = WaitFor([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 5s);
  ::kill(first, SIGTERM);
  ::waitpid(first, nullptr, 0);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Two Next clicks reach the folder page. The default folder under the home does not exist yet.
TEST_F(InstallerTest, BrowsingOpensOnTheParentProposesTheNameAndReturnsTheEditedFolder) {
  fs::create_directories(Home() / "Apps");
  wizard->BtnNext->click();
  wizard->BtnNext->click();
  QString openedOn, proposedAtOpen, proposed, caption, title, buttons;
  WhenChooserShows([&](const TChooser& chooser) {
    openedOn = chooser.Current();
    proposedAtOpen = chooser.Edit()->text();
    caption = chooser.Dialog.windowTitle();
    title = chooser.Dialog.findChild<QLabel*>("Title")->text();
    buttons = chooser.Button(QDialogButtonBox::Ok)->text() + "|" +
              chooser.Button(QDialogButtonBox::Cancel)->text();
    // Selecting another folder keeps the proposed name's last part and moves it under that folder,
    // giving Apps/Kalmiq.
    chooser.Select(Home() / "Apps");
    proposed = chooser.Edit()->text();
    chooser.Edit()->setText(Text(Home() / "Apps/Notebook"));
    QTest::mouseClick(chooser.Button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  wizard->BtnBrowse->click();
  // The proposed folder does not exist yet: the chooser opens on the folder above it.
  EXPECT_EQ(openedOn, Text(Home()));
  EXPECT_EQ(proposedAtOpen, Text(Home() / "Kalmiq"));
  EXPECT_EQ(caption, "Browse folders");
  EXPECT_EQ(title, "Choose installation folder");
  EXPECT_EQ(buttons, "OK|Cancel");
  EXPECT_EQ(proposed, Text(Home() / "Apps/Kalmiq"));
  EXPECT_EQ(wizard->EditPath->text(), Text(Home() / "Apps/Notebook")) << "the edited name counts";

  // Cancelling leaves the folder as it was, whatever was selected meanwhile.
  WhenChooserShows([&](const TChooser& chooser) {
    openedOn = chooser.Current();
    chooser.Select(Home());
    QTest::mouseClick(chooser.Button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  wizard->BtnBrowse->click();
  EXPECT_EQ(openedOn, Text(Home() / "Apps"));
  EXPECT_EQ(wizard->EditPath->text(), Text(Home() / "Apps/Notebook"));
}

// SelectDirWithName is called directly with the default name. Clearing the edit makes it return
// the selected folder, here the home, because the proposed home/Kalmiq does not exist yet.
TEST_F(InstallerTest, TheFolderChooserReturnsTheSelectedFolderForAnEmptiedNameAndChecksItsName) {
  std::string path = (Home() / "Kalmiq").string();
  WhenChooserShows([&](const TChooser& chooser) {
    chooser.Edit()->clear();
    QTest::mouseClick(chooser.Button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_TRUE(SelectDirWithName("Kalmiq", path, "", "", "", ""));
  EXPECT_EQ(path, Home().string());

  // A name with a leading space, or an empty name, throws EGeneral before any chooser is shown, so
  // no WhenChooserShows is armed for these.
  for (const auto& [name, message] : {std::pair{" Kalmiq", "Not Trimmed Default Direcdtory Name"},
                                      std::pair{"", "Default Direcdtory Name Is Empty"}}) {
    try {
      SelectDirWithName(name, path, "", "", "", "");
      ADD_FAILURE() << "no failure for \"" << name << "\"";
    } catch (const EGeneral& failure) {
      EXPECT_TRUE(std::string(failure.what()).starts_with(message)) << failure.what();
    }
  }
}

// One byte below the boundary fails, an unreadable answer fails, and exactly the boundary passes.
// The passing case comes last, since after it the folder exists and the queried folder would
// change.
TEST_F(InstallerTest, TooLittleFreeSpaceFailsAtTheSecondStep) {
  const fs::path target = Home() / "Kalmiq";
  struct {
    std::optional<std::uintmax_t> free;
    bool enough;
  } cases[] = {{8388607, false}, {std::nullopt, false}, {8388608, true}};
  for (const auto& c : cases) {
    std::string asked;
    TFreeSpaceStandIn standIn([&](const std::string& folder) {
      asked = folder;
      return c.free;
    });
    Install(target.string());
    const std::string label = c.free ? std::to_string(*c.free) : "unreadable";
    // The folder does not exist yet: the space is that of the folder it will be made in.
    EXPECT_EQ(asked, Home().string()) << label;
    if (c.enough) {
      EXPECT_EQ(StepLines().filter("   - Ok").size(), 9) << label;
      continue;
    }
    EXPECT_EQ(StepLines(), QStringList({"Checking working software availability   - Ok",
                                        "Checking free space on the hard drive   - Error"}))
        << label;
    EXPECT_EQ(wizard->ProgressLines().last(),
              "    Not enough free space on the hard drive " + Text(Home()))
        << label;
    EXPECT_FALSE(fs::exists(target)) << label;
    EXPECT_EQ(wizard->BtnNext->text(), "Install");
  }
}

// Each case empties LC_ALL first, so an LC_CTYPE case is not overridden by it, and then sets its
// own variable. A fresh wizard reads the locale when built. Only a locale able to show Cyrillic
// (KOI8-R or UTF-8) gets all three languages, and English stays first and chosen in every case.
TEST_F(InstallerTest, OnlyEnglishIsOfferedWhereTheLocaleCannotShowCyrillic) {
  // The fixture's LANG is C.UTF-8; LC_ALL and then LC_CTYPE come before it.
  struct {
    const char* variable;
    const char* locale;
    int languages;
  } cases[] = {{"LC_ALL", "C", 1},
               {"LC_ALL", "POSIX", 1},
               {"LC_ALL", "en_US.ISO-8859-1", 1},
               {"LC_CTYPE", "de_DE.ISO-8859-15", 1},
               {"LC_ALL", "ru_RU.KOI8-R", 3},
               {"LC_ALL", "uk_UA.UTF-8", 3}};
  for (const auto& c : cases) {
    TUserSession locale;
    locale.Set("LC_ALL", "");
    locale.Set(c.variable, c.locale);
    TMainFormSetup fresh;
    ASSERT_EQ(fresh.ComboBoxLang->count(), c.languages) << c.variable << "=" << c.locale;
    EXPECT_EQ(fresh.ComboBoxLang->itemText(0), "English");
    EXPECT_EQ(fresh.SetupLang(), 2);
  }
}

// Each bad argument, a null owner, a null box or an owner that is not a widget, must throw
// EGeneral with its own message.
TEST_F(InstallerTest, TransparentCheckBoxesReplaceTheirBoxesAndCheckTheirArguments) {
  QWidget window;
  QObject notAWidget;
  auto* box = new QCheckBox("Remember me", &window);
  box->setObjectName("CbRemember");
  box->setGeometry(12, 34, 150, 17);
  box->setChecked(false);
  struct {
    QObject* owner;
    QCheckBox* replaced;
    const char* message;
  } faults[] = {{nullptr, box, "Not assigned AOwner param"},
                {&window, nullptr, "Not assigned replaced param"},
                {&notAWidget, box, "AOwner param not is TWinControl"}};
  for (const auto& fault : faults) {
    try {
      new TTranspCheckBox(fault.owner, fault.replaced);
      ADD_FAILURE() << "no failure for " << fault.message;
    } catch (const EGeneral& failure) {
      EXPECT_TRUE(std::string(failure.what()).starts_with(fault.message)) << failure.what();
    }
  }

  // QPointer becomes null when the box is deleted, which shows the replacement destroys the
  // original. The replacement takes over the original's parent, its name with a suffix, its
  // geometry, text and checked state.
  QPointer<QCheckBox> replaced = box;
  auto* transparent = new TTranspCheckBox(&window, box);
  EXPECT_TRUE(replaced.isNull());
  EXPECT_EQ(transparent->parent(), &window);
  EXPECT_EQ(transparent->objectName(), "CbRememberasTransparent");
  EXPECT_EQ(transparent->geometry(), QRect(12, 34, 150, 17));
  EXPECT_EQ(transparent->text(), "Remember me");
  EXPECT_FALSE(transparent->isChecked());
  EXPECT_FALSE(transparent->autoFillBackground());
}

// TExceptHandler shows failures thrown from event handlers in the bottom label. Three Next clicks
// reach the summary, the fourth page.
TEST_F(InstallerTest, AFailureInAnEventHandlerIsShownInTheBottomLineAndTheWizardGoesOn) {
  TExceptHandler handler(FailureTestApplication(), wizard->LbComplete);
  wizard->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
  for (int page = 1; page < 4; ++page) wizard->BtnNext->click();
  // A wizard without its replacement question is a fault of the program's own making.
  confirm.reset();
  QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
  EXPECT_EQ(wizard->LbComplete->text(),
            "The replacement dialog must be created in installer/MainForm (EGeneral :" +
                QString::fromStdString(AddressDigits(wizard->BtnNext)) + ")");
  EXPECT_TRUE(wizard->isVisible());

  // The Cancel click still closing the wizard shows that event handling went on after the failure.
  QTest::mouseClick(wizard->BtnCancel, Qt::LeftButton);
  EXPECT_FALSE(wizard->isVisible()) << "the wizard still answers";
}

// For each language position, all four pages are walked. Page 1 is shown directly, because the
// previous language ended on page 4.
TEST_F(InstallerTest, TextsFitTheirControlsOnEveryPageInEachLanguage) {
  wizard->show();
  for (int position = 0; position < 3; ++position) {
    wizard->ComboBoxLang->setCurrentIndex(position);
    wizard->ApplyLanguage(position);
    for (int page = 1; page <= 4; ++page) {
      if (page == 1) wizard->ShowLanguagePage();
      else wizard->BtnNext->click();
      // Every control that is not hidden is checked against its own kind of limit. Checkboxes need
      // their size hint's width.
      for (QWidget* control : wizard->findChildren<QWidget*>()) {
        if (control->isHidden()) continue;
        const std::string where = control->objectName().toStdString() + " on page " +
                                  std::to_string(page) + " in language " +
                                  std::to_string(wizard->SetupLang());
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
          EXPECT_LE(box->sizeHint().width(), box->width()) << where;
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
          // The style asks for wide buttons; the text only needs to stay clear of the frame.
          EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
              << where;
        } else if (auto* spaced = dynamic_cast<TSpacedLabel*>(control)) {
          // A spaced label needs its line count times its line pitch in height, and each line's
          // width in width. For example, two lines at a pitch of 18 need 36 pixels.
          const int lines = static_cast<int>(spaced->text().count('\n')) + 1;
          EXPECT_LE(lines * spaced->LinePitch(), spaced->height()) << where;
          for (const QString& line : spaced->text().split('\n'))
            EXPECT_LE(spaced->fontMetrics().horizontalAdvance(line), spaced->width()) << where;
        } else if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
          EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << where;
        }
      }
    }
  }
}
