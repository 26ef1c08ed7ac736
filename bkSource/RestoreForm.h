#pragma once
// Restoring the contact list from a dated copy in "Hist", as the main window offers it: the
// command "Restore…" in the Database menu and its dialog.
//
// The dialog lists the copies newest first, each with its date (and time, for a copy that kept
// the list before a restore) and its number of contacts; a copy that cannot be read is listed
// as unreadable and cannot be chosen. Restore (or Enter) takes the chosen copy; Cancel or Escape
// changes nothing. The first readable copy is chosen when the dialog opens.
//
// After a restore the window shows the restored list, the run's undo history is forgotten (it
// speaks of the list that was replaced), and the status bar says which copy came back and under
// which name the list before was kept. A refused restore changes nothing, is said in a message
// box, and the window goes on with the list it had.

#include <string>
#include <vector>

#include <QDialog>

#include "bkSource/BookBackups.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TMainFormBook;
class TUndoHistory;

class TFormRestore : public QDialog {
public:
  TFormRestore(QWidget* owner, const std::vector<TBackupCopy>& copies);
  // The chosen copy's name; empty when none is chosen.
  std::string ChosenName() const;

  QLabel* LbIntro;
  QListWidget* ListCopies;
  QPushButton* BtnRestore;
  QPushButton* BtnCancel;
};

// The text of a copy in the list: its name (its date and time, for a copy named after a moment),
// then its contacts or "unreadable".
std::string CopyListText(const TBackupCopy& copy);

class TRestoreCommand {
public:
  // Adds the action to the window and to the menu. None of the objects is owned.
  TRestoreCommand(TMainFormBook& form, TBook& book, TUndoHistory& history, QMenu& menu);
  void ApplyTexts();
  // Shows the dialog and restores the copy chosen.
  void Run();

  QAction* ActRestore = nullptr;

private:
  void Restore(const TBackupCopy& copy);

  TMainFormBook& form_;
  TBook& book_;
  TUndoHistory& history_;
};
