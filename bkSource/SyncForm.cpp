/*
 * Runs the sync command. Run fills the account dialog from the last typed values or from the sync
 * state and keeps the password in the password store. It then runs TSyncJob through the window's
 * job runner inside one undo step. TSyncJob drives TSyncRun and reports its steps to a progress
 * dialog, cancelling the client when the user cancels. The summary the job writes into the
 * caller's string ends in the status bar; an exception from the job ends in a message box.
 */
#include "bkSource/SyncForm.h"

#include <algorithm>

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Shared/IndexedFormat.h"
#include "Sync/DavClient.h"
#include "Sync/SyncError.h"
#include "Sync/SyncRun.h"
#include "Sync/SyncTexts.h"
#include "bkSource/JobProgress.h"
#include "bkSource/MainForm.h"
#include "bkSource/MenuCommand.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/PasswordStore.h"
#include "bkSource/SyncState.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UndoActions.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The sync as a job of the window: TMainFormBook::RunJob makes it, runs it and frees it.
class TSyncJob {
public:
  // summary refers to a string of the caller, filled only when the sync returns normally.
  TSyncJob(TBook& book, const TDavAccount& account, std::string& summary)
      : book_(book), client_(account), summary_(summary) {}

  void Execute() {
    int total = 0;  // known once the sync has compared the book with the server
    TJobProgress progress(
        CurrentOf(SyncTexts).AccountTitle, [] { return std::nullopt; },
        [&](int done, std::optional<int>) {
          // Shows done out of the larger of done and total, so the text never reads more done than
          // total while total is still 0.
          return FormatIndexed(
              CurrentOf(SyncTexts).StepsOfTotal,
              {static_cast<long long>(done), static_cast<long long>(std::max(done, total))});
        });
    int done = 0;
    const auto step = [&] {
      // A false from Step is passed on to the client as a cancel.
      if (!progress.Step(done)) client_.Cancel();
    };
    // The dialog comes and Cancel works also while the sync waits for the server.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, step);
    ticker.start(100);
    // Each report records the steps done, passes a changed total to the progress, and steps it;
    // meanwhile the ticker repeats the last count.
    const TSyncSummary summary = TSyncRun(book_, client_, [&](int stepsDone, int stepsTotal) {
                                   done = stepsDone;
                                   if (stepsTotal != total) progress.SetTotal(stepsTotal);
                                   total = stepsTotal;
                                   step();
                                 }).Run();
    // Reached only when Run returns; an exception leaves summary_ unset and goes up to
    // TSyncCommand::Run.
    summary_ = SyncSummaryText(summary);
  }

private:
  TBook& book_;
  TDavClient client_;
  std::string& summary_;
};

}  // namespace

TFormSyncAccount::TFormSyncAccount(QWidget* owner, bool storeAvailable) : QDialog(owner) {
  const TSyncTexts& texts = CurrentOf(SyncTexts);
  setObjectName("FormSyncAccount");
  setWindowTitle(Q(texts.AccountTitle));
  EdAddress = new QLineEdit(this);
  EdAddress->setObjectName("EdAddress");
  EdAddress->setPlaceholderText("https://");
  EdUser = new QLineEdit(this);
  EdUser->setObjectName("EdUser");
  EdPassword = new QLineEdit(this);
  EdPassword->setObjectName("EdPassword");
  EdPassword->setEchoMode(QLineEdit::Password);
  LbNoStore = new QLabel(Q(texts.NoSecretService), this);
  LbNoStore->setObjectName("LbNoStore");
  LbNoStore->setWordWrap(true);
  // The note shows only where there is no store.
  LbNoStore->setVisible(!storeAvailable);
  auto* fields = new QFormLayout;
  fields->addRow(Q(texts.AddressLabel), EdAddress);
  fields->addRow(Q(texts.UserLabel), EdUser);
  fields->addRow(Q(texts.PasswordLabel), EdPassword);
  auto* buttons = new QDialogButtonBox(this);
  BtnSync = buttons->addButton(Q(texts.SyncButton), QDialogButtonBox::AcceptRole);
  BtnSync->setObjectName("BtnSync");
  BtnCancel = buttons->addButton(Q(texts.CancelButton), QDialogButtonBox::RejectRole);
  BtnCancel->setObjectName("BtnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(LbNoStore);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

TSyncCommand::TSyncCommand(TMainFormBook& form, TBook& book, TUndoActions& undo, QMenu& menu)
    : form_(form), book_(book), undo_(undo) {
  ActSync = AddMenuCommand(form, menu, "ActSync", [this] { Run(); });
  ApplyTexts();
}

void TSyncCommand::ApplyTexts() {
  const TSyncTexts& texts = CurrentOf(SyncTexts);
  SetCommandTexts(*ActSync, texts.ActSyncCaption, texts.ActSyncHint);
}

void TSyncCommand::Run() {
  if (form_.ActSearchStop->isEnabled()) form_.ActSearchStop->trigger();
  // The sync state is read only while nothing has been typed in this window; after a dialog has
  // sent an empty address, it is read again.
  if (typedAddress_.empty()) {
    const TSyncState last = TSyncStateFile(book_.FileSystem(), book_.DataFilePath()).Load();
    typedAddress_ = last.Address;
    typedUser_ = last.User;
  }
  // The stored password is looked up under the address and user name about to be offered.
  const TPasswordStore lastStore(typedAddress_, typedUser_);
  TFormSyncAccount dialog(&form_, lastStore.Available());
  dialog.EdAddress->setText(Q(typedAddress_));
  dialog.EdUser->setText(Q(typedUser_));
  dialog.EdPassword->setText(Q(lastStore.Stored().value_or("")));
  if (dialog.exec() != QDialog::Accepted) return;
  TDavAccount account;
  account.Url = QUrl(dialog.EdAddress->text().trimmed());
  account.User = dialog.EdUser->text().trimmed();
  account.Password = dialog.EdPassword->text();
  // Taken from the parsed URL, so the address offered next time is its text as QUrl gives it back.
  typedAddress_ = account.Url.toString().toStdString();
  typedUser_ = account.User.toStdString();
  // A password is kept only for a named user.
  if (!account.User.isEmpty()) {
    TPasswordStore(account.Url.toString().toStdString(), account.User.toStdString())
        .Keep(account.Password.toStdString());
  }
  std::string summary;
  try {
    // All the job's changes of the book become one undo step; the job's summary lands in summary.
    undo_.RunAsOneStep(TUndoKind::Sync, [&] { form_.RunJob<TSyncJob>(book_, account, summary); });
  } catch (const std::exception& error) {
    ShowMessageBox(error.what(), CurrentTexts().AppTitle, 16, "OK", "");
    return;
  }
  // Only a sync that returned reaches the status bar.
  form_.SetStatusText(" " + summary);
}
