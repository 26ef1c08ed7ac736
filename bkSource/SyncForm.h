#pragma once
// The sync with a contacts server as the main window offers it: the command "Synchronize…" in
// the Database menu and its account dialog (server address, user name, password).
//
// The address and user name of the last sync are offered again (they are kept in the sync
// state beside the book); the password comes from the desktop's secret service and goes back
// there (PasswordStore.h), never into book.cfg. Where no secret service runs, the dialog says
// so and asks for the password every time.
//
// The sync runs as one of the window's long jobs: progress and Cancel after half a second, the
// grid refreshed after, and all its changes of the book one undo step. Its summary goes to the
// status bar; a failure (the server, the book) to a message box, with what was done kept.

#include <string>

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TBook;
class TMainFormBook;
class TUndoActions;

class TFormSyncAccount : public QDialog {
public:
  // storeAvailable: whether the secret service keeps the password.
  TFormSyncAccount(QWidget* owner, bool storeAvailable);

  QLineEdit* EdAddress;
  QLineEdit* EdUser;
  QLineEdit* EdPassword;
  QLabel* LbNoStore;
  QPushButton* BtnSync;
  QPushButton* BtnCancel;
};

class TSyncCommand {
public:
  // Adds the action to the window and to the menu. None of the objects is owned.
  TSyncCommand(TMainFormBook& form, TBook& book, TUndoActions& undo, QMenu& menu);
  void ApplyTexts();
  // Shows the dialog and syncs with the account given.
  void Run();

  QAction* ActSync = nullptr;

private:
  TMainFormBook& form_;
  TBook& book_;
  TUndoActions& undo_;
  // The address and user name last sent from the dialog in this window, offered again even when
  // that sync failed (a mistyped password should not cost the address); empty until then, when
  // those of the book's last sync are offered.
  std::string typedAddress_;
  std::string typedUser_;
};
