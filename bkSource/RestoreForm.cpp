/*
 * Builds the restore dialog from a list of backup copies and runs the restore command behind the
 * menu action. Run lists the copies once and lets TFormRestore show them, with each copy's name
 * stored in its item. It then matches the chosen name back against that same list before Restore
 * replaces the book. The dialog keeps the Restore button in step with ChosenName, which yields a
 * name only for an enabled, readable item. Restore keeps the table's index across the replacement
 * and, on success, clears the undo history and refreshes the window.
 */
#include "bkSource/RestoreForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "Tools/Service/DesignFont.h"
#include "bkSource/BackupTexts.h"
#include "bkSource/MainForm.h"
#include "bkSource/MenuCommand.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UndoHistory.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Makes a button owned by the dialog, with its hint as both status tip and tooltip.
QPushButton* NewButton(QWidget* owner, const char* name, const std::string& caption,
                       const std::string& hint) {
  auto* button = new QPushButton(Q(caption), owner);
  button->setObjectName(QLatin1String(name));
  button->setStatusTip(Q(hint));
  button->setToolTip(Q(hint));
  return button;
}

}  // namespace

std::string CopyListText(const TBackupCopy& copy) {
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  // A copy named after a moment shows its time; any other shows its name, which tells the
  // further copies of one day apart.
  const bool moment = copy.Date != DateOf(copy.Date);
  // A copy whose Date carries a time part differs from DateOf(Date) and shows that date and time;
  // a copy whose time part is zero shows its name instead.
  std::string text = moment
                         ? FormatDateTime("yyyy-mm-dd hh:nn:ss", copy.Date, DefaultFormatSettings())
                         : copy.Name;
  text += " — ";
  text += copy.Readable() ? texts.ContactCount + std::to_string(copy.Contacts) : texts.Unreadable;
  return text;
}

TFormRestore::TFormRestore(QWidget* owner, const std::vector<TBackupCopy>& copies)
    : QDialog(owner) {
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  setObjectName("FormRestore");
  setFont(DesignFont());
  setWindowTitle(Q(texts.RestoreTitle));
  LbIntro = new QLabel(Q(copies.empty() ? texts.NoCopies : texts.RestoreIntro), this);
  LbIntro->setObjectName("LbIntro");
  LbIntro->setWordWrap(true);
  ListCopies = new QListWidget(this);
  ListCopies->setObjectName("ListCopies");
  for (const TBackupCopy& copy : copies) {
    auto* item = new QListWidgetItem(Q(CopyListText(copy)), ListCopies);
    // The name, not the visible text, is what ChosenName returns and Run matches.
    item->setData(Qt::UserRole, Q(copy.Name));
    // Listed so the user sees it exists, but never offered.
    if (!copy.Readable())
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
  }
  // Selects the first enabled row; when every copy is unreadable or there are none, no row is
  // current and Restore stays disabled.
  for (int row = 0; row < ListCopies->count(); ++row) {
    if (ListCopies->item(row)->flags() & Qt::ItemIsEnabled) {
      ListCopies->setCurrentRow(row);
      break;
    }
  }
  BtnRestore = NewButton(this, "BtnRestore", texts.RestoreButton, texts.RestoreButtonHint);
  BtnCancel = NewButton(this, "BtnCancel", texts.CancelButton, texts.CancelButtonHint);
  BtnRestore->setDefault(true);
  BtnRestore->setEnabled(!ChosenName().empty());
  connect(BtnRestore, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Keeps Restore enabled only while a readable copy is current.
  connect(ListCopies, &QListWidget::currentRowChanged, this,
          [this] { BtnRestore->setEnabled(!ChosenName().empty()); });
  // Activating an item accepts only when it yields a name, so a disabled item never closes the
  // dialog.
  connect(ListCopies, &QListWidget::itemActivated, this, [this] {
    if (!ChosenName().empty()) accept();
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnRestore);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LbIntro);
  layout->addWidget(ListCopies);
  layout->addLayout(buttons);
  ListCopies->setFocus();
  resize(360, 280);
}

std::string TFormRestore::ChosenName() const {
  const QListWidgetItem* item = ListCopies->currentItem();
  // A disabled, that is unreadable, item yields an empty name, as if nothing were chosen.
  if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return {};
  return item->data(Qt::UserRole).toString().toStdString();
}

TRestoreCommand::TRestoreCommand(TMainFormBook& form, TBook& book, TUndoHistory& history,
                                 QMenu& menu)
    : form_(form), book_(book), history_(history) {
  ActRestore = AddMenuCommand(form, menu, "ActRestore", [this] { Run(); });
  ApplyTexts();
}

void TRestoreCommand::ApplyTexts() {
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  SetCommandTexts(*ActRestore, texts.ActRestoreCaption, texts.ActRestoreHint);
}

void TRestoreCommand::Run() {
  // A running search is stopped first, through its own action, before the book is replaced.
  if (form_.ActSearchStop->isEnabled()) form_.ActSearchStop->trigger();
  const std::vector<TBackupCopy> copies = TBookBackups(book_).List();
  TFormRestore dialog(&form_, copies);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string name = dialog.ChosenName();
  // The chosen name is looked up in the same list the dialog showed; a cancelled dialog restores
  // nothing.
  for (const TBackupCopy& copy : copies) {
    if (copy.Name == name) Restore(copy);
  }
}

void TRestoreCommand::Restore(const TBackupCopy& copy) {
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  // The index is taken before the restore so that the same order can be set on the restored table
  // afterwards.
  TIndex* const order = book_.Table().GetIndex();
  std::string kept;
  try {
    // Returns the name under which the replaced list was kept, which the status bar shows later.
    kept = TBookBackups(book_).Restore(copy.Name);
  } catch (const std::exception& error) {
    ShowMessageBox(error.what(), CurrentTexts().AppTitle, 16, "OK", "");
    if (book_.Table().State() == TTableState::Closed) {
      // The copy is in place, but another program took the book before it was opened again:
      // the window cannot go on without it, and ends as a start that finds the book held does.
      ShowMessageBox(CurrentTexts().OpenDataError, CurrentTexts().AppTitle, 16, "OK", "");
      form_.close();
    }
    return;
  }
  // The undo steps describe the list that was just replaced, so none may be undone against the
  // restored one.
  history_.Clear();
  // The restored list shows in the order the user had chosen.
  book_.Table().SetIndex(order);
  // Moves to the first record before the grid reloads, then the window returns to browsing.
  book_.Table().First();
  form_.GridBook->RefreshData();
  form_.SetMode(TMainFormBook::ModeBrowse);
  form_.SetStatusText(" " + texts.Restored + CopyListText(copy) + texts.KeptAs + kept);
}
