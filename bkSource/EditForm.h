#pragma once
// The contact edit dialog: one contact's name, three telephone numbers, birthday and note.
//
// The dialog knows nothing of the table. The main window hands it one contact (SetContact: empty
// for a new one), sets the caption, the background (the palette's Window colour: the grid's
// stripe colour) and the focus, shows the dialog modally and, when it ends accepted, takes the
// contact back (Contact). The dialog's own work is the layout of its edits, the name
// autocorrection (while the "UpperName" setting is on, every word of the name starts with a
// capital and goes on in small letters), the check of the birthday before Save may close it, its
// texts in the current language (ApplyTexts, again after every language switch) and the gradient
// strip at its bottom.
//
// Save (the button, Enter in a single-line field, Ctrl+S anywhere) closes accepted only with a
// real birthday or none; otherwise the birthday is selected and OnHint gets "Improper date". A
// birthday without a year is only given by checking "Year unknown" under it.
// Cancel, Escape and the title bar's close end it rejected. The dialog is created once and
// reused.
//
// What the contact was imported with that has no field here (ContactExtras.h) is listed, read
// only, under the note as "Other details", one line a property (ReadableExtras.h); the dialog
// grows by the list's height while there is something to list, and shows no list otherwise.

#include <QDialog>
#include <functional>
#include <string>

#include "bkSource/BookData.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDateEdit;
class TPhoneEdit;
class TStringEdit;

// The painter of the edit dialog's strip, one for the process: start-up creates it and frees it
// at the end; a dialog painted without it creates it on demand.
void CreateEditFormGradient();
void FreeEditFormGradient();

class TFormEdit : public QDialog {
public:
  // Characters (code points), as the book stores them.
  static constexpr int NameMaxLength = 36;
  static constexpr int NoteMaxLength = 252;

  explicit TFormEdit(QWidget* owner = nullptr);

  void ApplyTexts();
  // Fills the edits with the contact (the name selected, the note from its start) and the list
  // of other details with its extras (none: no list); filling the name runs the autocorrection
  // on it.
  void SetContact(const TContactTexts& contact, const TContactExtras* extras = nullptr);
  // The contact as the edits hold it: the birthday "" for no date, the note as NoteText.
  TContactTexts Contact() const;
  // The note as the book keeps it: every line break, typed or pasted, as CR LF.
  std::string NoteText() const;
  // Closes accepted when the birthday is a date or empty; else points the user at it.
  void TrySave();

  // The application's hint line: the main window shows it in its status bar.
  std::function<void(const std::string& hint)> OnHint;

  QLabel* LbName;
  QLabel* LbHouse;
  QLabel* LbWork;
  QLabel* LbMobile;
  QLabel* LbBirth;
  QLabel* LbNote;
  TStringEdit* EditName;
  TPhoneEdit* EditHouse;
  TPhoneEdit* EditWork;
  TPhoneEdit* EditMobile;
  TDateEdit* EditBirth;
  // Under the birthday: checked, the birthday has no year (day and month only).
  QCheckBox* CbNoYear;
  QPlainTextEdit* Memo;
  QLabel* LbOther;
  QTreeWidget* ListOther;
  QFrame* Bevel;
  QLabel* Image;
  QPushButton* BtnSave;
  QPushButton* BtnCancel;
  QMenu* PopupMenu;
  QAction* ActEditUndo;
  QAction* ActEditCut;
  QAction* ActEditCopy;
  QAction* ActEditPaste;
  QAction* ActEditDelete;
  QAction* ActEditSelectAll;
  QAction* ActSave;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void CreateDesignedControls();
  void CreateActions();
  void FormCreate();
  template <typename TEdit>
  TEdit* CreateEdit(QLabel* label, int width);
  void PlaceLabelled(QWidget* edit, QLabel* label);
  void CreateNoYearBox();
  void ShowPopupMenu(QWidget* edit, const QPoint& at);
  void UpdateEditActions();
  void EditNameChange();
  // The name holds at most NameMaxLength characters, however they arrive.
  void CutNameToLimit();
  void NoteChange();
  // Lists shownExtras_ in the current language and sizes the dialog to it.
  void ShowExtras();

  TContactExtras shownExtras_;
};

// The name with the first letter and every letter after a blank, ",", "-" or "." in capitals
// and the others in small letters.
QString CapitalizeName(const QString& name);
