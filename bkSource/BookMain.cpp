#include "bkSource/BookMain.h"

#include <memory>
#include <string>
#include <vector>

#include "LocalDb/UField.h"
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
#include "bkSource/TextIntface.h"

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
    book_ = std::make_unique<TBook>(ExecutableFolder());
    application_.SetFailureHandler(ShowFailureReport);
    try {
      CreateProgOptions(ExecutableFolder());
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

void ReminderStart(TBook& book) {
  if (!OpenContactBook(book, false)) return;
  std::vector<std::string> reminders;
  if (!book.GetBirthdays(reminders)) return;
  for (const std::string& reminder : reminders) {
    if (QuitRequested()) return;
    ShowMessageBox(reminder, CurrentTexts().AppTitle, 128, "OK", "", "Cancel", "");
  }
}

void NormalStart(TBook& book) {
  RegisterAutoStart(ExecutablePath());
  ActivateLanguageLayout(CurrentTexts().LangCode);
  if (!OpenContactBook(book, true)) return;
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
  GuardAccessibilityBus();
  TProcessObjects objects(application);
  if (!objects.OptionsOpened) {
    if (arguments.empty())
      ShowMessageBox(ExecutableFolder() + CfgFileName, "Open error", 16, "OK", "");
    return 0;
  }
  RunProgram(arguments, objects.Book());
  return 0;
}
