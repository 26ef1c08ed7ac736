/*
 * Builds the installer's wizard and its confirmation form inside the test process, in a user
 * session whose XDG_DATA_HOME points into the session's temporary folder. TScriptedAnswers polls
 * every 5 ms for a visible confirmation form, records its question and presses the button queued
 * next, so a test queues answers before the wizard asks. TInstallFixture drives the wizard's pages
 * to start an installation and picks the step lines out of its progress memo.
 */
#include "tests/installer/InstallFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Setup;

// Makes the application on the first call only; later calls return that same one. argc and argv
// are static because Qt keeps using them for the application's whole life.
TFailureApplication& FailureTestApplication() {
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  if (qApp == nullptr) new TFailureApplication(argc, argv);
  auto* application = dynamic_cast<TFailureApplication*>(qApp);
  if (application == nullptr) throw std::logic_error("another kind of application came first");
  return *application;
}

TScriptedAnswers::TScriptedAnswers() {
  FailureTestApplication();  // the timer needs the application
  // A QTimer fires only while an event loop runs, so answers are given while the form waits in its
  // own loop.
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start(5);
}

void TScriptedAnswers::Poll() {
  TConfirmForm* form = ConfirmForm();
  if (form == nullptr || !form->isVisible()) return;
  Asked.append(form->LbQuestion->text());
  // An unexpected question is closed with the window's close box: the file is kept.
  if (queue_.empty()) {
    form->reject();
    return;
  }
  const TConfirmAnswer answer = queue_.front();
  queue_.pop_front();
  // Any answer other than the first three falls through to "No to all".
  QPushButton* button = answer == mrYes        ? form->BtnYes
                        : answer == mrYesToAll ? form->BtnYesToAll
                        : answer == mrNo       ? form->BtnNo
                                               : form->BtnNoToAll;
  button->click();
}

// The session's variables are set before the forms are built, so anything the forms read on
// construction sees the pretend session.
TInstallFixture::TInstallFixture() {
  FailureTestApplication();
  session.Set("XDG_DATA_HOME", Data().string());
  session.Set("LANG", "C.UTF-8");
  Installed = false;
  LaunchPath.clear();
  wizard = std::make_unique<TMainFormSetup>();
  confirm = std::make_unique<TConfirmForm>(wizard.get());
}

// The confirm form is a Qt child of the wizard; freeing the wizard first would delete it as a
// child and leave confirm to delete it again.
TInstallFixture::~TInstallFixture() {
  confirm.reset();
  wizard.reset();
}

// From page 1, two Nexts reach the folder page; the third Next must land on the summary (page 4),
// and the last one presses Install.
void TInstallFixture::Install(const std::string& folder) {
  while (wizard->Page() > 1) wizard->BtnBack->click();
  wizard->BtnNext->click();
  wizard->BtnNext->click();
  wizard->EditPath->setText(QString::fromStdString(folder));
  wizard->BtnNext->click();
  ASSERT_EQ(wizard->Page(), 4);
  wizard->BtnNext->click();
}

QStringList TInstallFixture::StepLines() const {
  QStringList steps;
  for (const QString& line : wizard->ProgressLines())
    if (line.endsWith("   - Ok") || line.endsWith("   - Error")) steps.append(line);
  return steps;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// With an 800x600 window in an 820x640 frame, slackX = 20/2+1 = 11 and slackY = 40/2+1 = 21, so
// offsets up to those pass.
testing::AssertionResult CentredOnScreen(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect area = window.screen()->availableGeometry();
  const QPoint off = frame.center() - area.center();
  const int slackX = (frame.width() - window.width()) / 2 + 1;
  const int slackY = (frame.height() - window.height()) / 2 + 1;
  if (std::abs(off.x()) <= slackX && std::abs(off.y()) <= slackY)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the window's middle lies " << off.x() << "," << off.y()
                                     << " off the screen's middle";
}
