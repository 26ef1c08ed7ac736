#include "bkSource/BookMain.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "LocalDb/UField.h"
#include "Platform/ApplicationId.h"
#include "Platform/DataFolders.h"
#include "Platform/ProgramPaths.h"
#include "Shared/AppSelector.h"
#include "Tools/LocalDbInOut/Print.h"
#include "Tools/Service/FailureApplication.h"
#include "bkSource/AboutForm.h"
#include "bkSource/AccessibilityBus.h"
#include "bkSource/AutoRun.h"
#include "bkSource/BookDataOpen.h"
#include "bkSource/EditForm.h"
#include "bkSource/Exceptions.h"
#include "bkSource/InstanceHost.h"
#include "bkSource/Keyboard.h"
#include "bkSource/MainForm.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/Options.h"
#include "bkSource/QtLanguage.h"
#include "bkSource/ReminderNotifications.h"
#include "bkSource/TextIntface.h"
#include "desktop/AppIcon.h"

namespace {

constexpr const char* kIdentifier = "Kalmiq";

// The objects that live for the whole process, created in this order and freed in reverse.
// The settings come after the handlers: when "book.cfg" cannot be read, OptionsOpened is false
// and the program ends. The painters of the other dialogs' strips close the list.
class TProcessObjects {
public:
  explicit TProcessObjects(TFailureApplication& application) : application_(application) {
    CreateMessageBoxGradient();
    RegisterEngineFieldClasses();
    // An installed program's folders may not exist before its first start; a failure to make
    // them shows as the settings' or the book's open error.
    const TDataFolders folders = ProgramDataFolders();
    CreateDataFolders(folders);
    book_ = std::make_unique<TBook>(folders.Data);
    application_.SetFailureHandler(ShowFailureReport);
    try {
      CreateProgOptions(folders.Config);
      OptionsOpened = true;
    } catch (const std::exception&) {
      OptionsOpened = false;
    }
    CreatePrintManager();
    CreateEditFormGradient();
    CreateAboutFormGradient();
  }
  ~TProcessObjects() {
    FreeAboutFormGradient();
    FreeEditFormGradient();
    FreePrintManager();
    FreeProgOptions();
    application_.SetFailureHandler({});
    book_.reset();
    ClearFieldClassRegistry();
    FreeMessageBoxGradient();
  }
  TProcessObjects(const TProcessObjects&) = delete;
  TProcessObjects& operator=(const TProcessObjects&) = delete;

  // The process's contact book; closed from here until the open step of the start.
  TBook& Book() { return *book_; }
  bool OptionsOpened = false;

private:
  std::unique_ptr<TBook> book_;
  TFailureApplication& application_;
};

// How long the reminder start waits for a notification's action before it ends.
constexpr std::chrono::minutes kReminderWaitLimit{15};

void RunMainWindow(TBook& book) {
  TMainFormBook mainForm(book);
  auto* about = new TFormAbout(&mainForm);  // may start the monthly update check
  auto* edit = new TFormEdit(&mainForm);
  mainForm.AttachDialogs(about, edit);
  mainForm.TintDialogs();
  mainForm.show();
  // Ends when the window closes (it stores its settings then) or when another program asks
  // this copy to quit (nothing is stored).
  QApplication::exec();
  StopVersionCheck();
}

void NormalStart(TBook& book) {
  RegisterAutoStart(ExecutablePath());
  ActivateLanguageLayout(CurrentTexts().LangCode);
  if (!OpenContactBook(book, true)) return;
  RunMainWindow(book);
}

// The reminders the notification server took, or none; a chosen action opens the contact list
// on its contact once the wait ends.
std::size_t NotifyReminders(TBook& book, const std::vector<TBirthdayReminder>& reminders) {
  TReminderNotifications notifications;
  if (!ProgOptions->NotifyReminders() || !notifications.Connect()) return 0;
  const std::size_t sent = notifications.Send(reminders);
  if (sent < reminders.size()) return sent;  // the server failed: boxes for the rest
  const TReminderChoice choice = notifications.WaitForChoice(kReminderWaitLimit);
  if (choice.OpenList) {
    // The list opens in its name order (the reminders left the birthday order current).
    book.LocateContact(choice.Contact);
    RunMainWindow(book);
  }
  return sent;
}

void ReminderStart(TBook& book) {
  if (!OpenContactBook(book, false)) return;
  std::vector<TBirthdayReminder> reminders;
  if (!book.GetBirthdays(reminders)) return;
  const std::size_t notified = NotifyReminders(book, reminders);
  for (std::size_t i = notified; i < reminders.size(); ++i) {
    if (QuitRequested()) return;
    ShowMessageBox(reminders[i].Text, CurrentTexts().AppTitle, 128, "OK", "", "Cancel", "");
  }
}

void RunProgram(const std::vector<std::string>& arguments, TBook& book) {
  TAppSelector guard(kIdentifier, ExecutablePath(), QtInstanceRequests());
  if (!guard.FirstInstance()) return;
  SelectLanguage(ProgOptions->ProgLang());
  SelectQtLanguage(ProgOptions->ProgLang());
  QCoreApplication::setApplicationName(QString::fromStdString(CurrentTexts().AppTitle));
  if (arguments.empty())
    NormalStart(book);
  else if (arguments.front() == ReminderArgument)
    ReminderStart(book);
}

}  // namespace

int BookMain(int argc, char** argv) {
  // Taken before the application object removes the options it knows (-style and the like).
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  TFailureApplication application(argc, argv);
  // The windows carry the icon, and the desktop matches them to the installed entry by its ID.
  SetApplicationIcon();
  QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId()));
  GuardAccessibilityBus();
  TProcessObjects objects(application);
  if (!objects.OptionsOpened) {
    if (arguments.empty())
      ShowMessageBox(ProgramDataFolders().Config + CfgFileName, "Open error", 16, "OK", "");
    return 0;
  }
  RunProgram(arguments, objects.Book());
  return 0;
}
