// The window's sync against a real contacts server, on an X server of the test's own: the
// account dialog, the sync as one undo step, the grid after it. The tests' session bus has no
// secret service, so the dialog says that the password is asked every time.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "Sync/SyncTexts.h"
#include "bkSource/JobProgress.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/SyncForm.h"
#include "tests/Sync/OtherClient.h"
#include "tests/Sync/RadicaleServer.h"
#include "tests/XvfbServer.h"
#include "tests/bkSource/MainFormFixture.h"

namespace {

// The X server, started before the application object, which connects to it once.
class TXvfbEnvironment : public testing::Environment {
public:
  void SetUp() override {
    xvfb_ = std::make_unique<TXvfb>("1600x900x24");
    if (xvfb_->Display().empty()) return;
    setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    up_ = true;
  }
  void TearDown() override { xvfb_.reset(); }
  static bool Up() { return up_; }

private:
  static inline bool up_ = false;
  std::unique_ptr<TXvfb> xvfb_;
};

testing::Environment* const kXvfb = testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

class SyncWindowTest : public MainFormFixture {
protected:
  void SetUp() override {
    if (!TXvfbEnvironment::Up()) GTEST_SKIP() << "Xvfb is not installed";
  }
  // A server of the test's own with Anna's empty address book, and another client on it.
  void StartAddressBook() {
    server = std::make_unique<TRadicaleServer>();
    other = std::make_unique<TOtherClient>(server->Url());
    other->MakeFolder("/anna/");
    other->MakeAddressBook("/anna/contacts/");
  }
  QString AddressBookUrl() const { return server->Url("/anna/contacts/").toString(); }
  QAction* Action(const char* name) const { return form->findChild<QAction*>(name); }
  int Rows() const { return form->GridBook->model()->rowCount(); }

  // Triggers the sync and answers its dialog once it shows (the secret service is asked first,
  // in an event loop of its own).
  void Synchronize(const std::function<void(TFormSyncAccount&)>& answer) {
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<TFormSyncAccount*>(QApplication::activeModalWidget());
      if (dialog == nullptr || answered) return;
      answered = true;
      answer(*dialog);
    });
    poll.start(10);
    Action("ActSync")->trigger();
    EXPECT_TRUE(answered);
    if (QWidget* main = MainWindow()) QApplication::setActiveWindow(main);
  }

  std::unique_ptr<TRadicaleServer> server;
  std::unique_ptr<TOtherClient> other;
};

TEST_F(SyncWindowTest, SynchronizeAsksForTheAccountSyncsAndIsOneUndoStep) {
  if (!TRadicaleServer::Available()) GTEST_SKIP() << "radicale is not installed";
  StartAddressBook();
  other->Put("/anna/contacts/eve.vcf",
             CardText("eve", "Eve Stone", "555", "EMAIL:eve@example.org\r\n"));
  other->Put("/anna/contacts/dan.vcf", CardText("dan", "Dan Roe", "777"));
  AddContacts({{"Ann Lee", "", "", "111", "", ""}});
  CreateForm();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  form->resize(1400, 400);  // room for the summary in the status bar
  ASSERT_EQ(Action("ActSync")->text().toStdString(), CurrentOf(SyncTexts).ActSyncCaption);

  bool noStoreSaid = false;
  Synchronize([&](TFormSyncAccount& dialog) {
    noStoreSaid = dialog.LbNoStore->isVisibleTo(&dialog);
    dialog.EdAddress->setText(AddressBookUrl());
    dialog.BtnSync->click();
  });
  EXPECT_TRUE(noStoreSaid);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(other->Cards("/anna/contacts/").size(), 3U);
  EXPECT_NE(form->StatusPanelText(0).toStdString().find("Book: 2 added"), std::string::npos)
      << form->StatusPanelText(0).toStdString();

  Action("ActUndo")->trigger();
  EXPECT_EQ(Rows(), 1) << "the sync's downloads are one undo step";

  // The address is offered again at the next sync; Cancel there changes nothing.
  Synchronize([&](TFormSyncAccount& dialog) {
    EXPECT_EQ(dialog.EdAddress->text(), AddressBookUrl());
    dialog.BtnCancel->click();
  });
  EXPECT_EQ(Rows(), 1);
}

// The sync learns how many steps it has only once it has compared the book with the server; from
// then on its progress bar counts them instead of only showing that it goes on.
TEST_F(SyncWindowTest, TheProgressBarCountsTheStepsOnceTheSyncKnowsThem) {
  if (!TRadicaleServer::Available()) GTEST_SKIP() << "radicale is not installed";
  StartAddressBook();
  std::vector<TContactTexts> contacts;
  for (const char* name : {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"}) contacts.push_back({name, "", "", "111", "", ""});
  AddContacts(contacts);
  CreateForm();
  struct TShowAtOnce {
    TShowAtOnce() { TJobProgress::SetShowAfter(0); }
    ~TShowAtOnce() { TJobProgress::SetShowAfter(0.5); }
  } showAtOnce;
  int barMaximum = 0;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* bar = qobject_cast<QProgressDialog*>(widget);
      if (bar != nullptr && bar->isVisible()) barMaximum = std::max(barMaximum, bar->maximum());
    }
  });
  watcher.start(0);
  Synchronize([&](TFormSyncAccount& dialog) {
    dialog.EdAddress->setText(AddressBookUrl());
    dialog.BtnSync->click();
  });
  watcher.stop();
  EXPECT_EQ(other->Cards("/anna/contacts/").size(), 6U);
  EXPECT_EQ(barMaximum, 6) << "six uploads";
}

// A sync that failed (here: no address book at the address) still has its address and user name
// offered again, so that a mistake elsewhere does not cost them.
TEST_F(SyncWindowTest, TheAccountOfAFailedSyncIsOfferedAgain) {
  if (!TRadicaleServer::Available()) GTEST_SKIP() << "radicale is not installed";
  StartAddressBook();
  CreateForm();
  bool failureShown = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    TFormMessageBox* box = FormMessageBox();
    if (box == nullptr || !box->isVisible()) return;
    failureShown = true;
    box->Btn1->click();
  });
  closer.start(10);
  const QString wrong = server->Url("/nobody/contacts/").toString();
  Synchronize([&](TFormSyncAccount& dialog) {
    dialog.EdAddress->setText(wrong);
    dialog.EdUser->setText("anna");
    dialog.BtnSync->click();
  });
  closer.stop();
  EXPECT_TRUE(failureShown);
  Synchronize([&](TFormSyncAccount& dialog) {
    EXPECT_EQ(dialog.EdAddress->text(), wrong);
    EXPECT_EQ(dialog.EdUser->text(), "anna");
    dialog.BtnCancel->click();
  });
}

}  // namespace
