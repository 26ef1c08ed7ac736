/*
 * The contact edit dialog: it builds its labels, edits, note, details list and buttons at fixed
 * designed positions, fills them from a contact with SetContact and reads them back with Contact.
 * Edit commands from the popup menu and the shortcuts go to whichever edit has the focus. The name
 * and the note are cut back to their stored length limits as they change, and the dialog grows
 * while a list of other details is shown. The constructor must run CreateDesignedControls,
 * CreateActions and FormCreate in that order, since each uses the controls or actions the one
 * before made. One gradient is shared by every dialog and drawn on the bottom strip.
 */
#include "bkSource/EditForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <memory>

#include "Tools/LocalDbCtrls/DateEdit.h"
#include "Tools/LocalDbCtrls/IntEdit.h"
#include "Tools/LocalDbCtrls/PhoneEdit.h"
#include "Tools/Service/DesignFont.h"
#include "Tools/Service/GlassGradient.h"
#include "bkSource/ExtrasTexts.h"
#include "bkSource/Options.h"
#include "bkSource/ReadableExtras.h"
#include "bkSource/TextIntface.h"
#include "bkSource/YearlessTexts.h"

namespace {

// Made on first use by Gradient, or earlier by CreateEditFormGradient, and destroyed only by
// FreeEditFormGradient.
std::unique_ptr<TGlassGradienter> TheGradient;

TGlassGradienter& Gradient() {
  if (!TheGradient) CreateEditFormGradient();
  return *TheGradient;
}

bool ApplicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

void SetActionTexts(QAction* action, const std::string& caption, const std::string& hint) {
  action->setText(Q(caption));
  action->setStatusTip(Q(hint));
  action->setToolTip(Q(hint));
}

// A line break of the note in any of its forms: the edit's own LF, and CR LF or a bare CR that
// pasted text may bring.
const QRegularExpression& AnyLineBreak() {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return lineBreak;
}

// The length, in UTF-16 units, of the longest beginning of an edit's text that holds at most
// maxLength characters as stored: a character outside the basic plane (two units) counts one,
// and with lineBreaksTwice a line break counts two because the note stores it as CR LF.
qsizetype FittingLength(const QString& plain, qsizetype maxLength, bool lineBreaksTwice) {
  qsizetype stored = 0;
  for (qsizetype i = 0; i < plain.size(); ++i) {
    // The low half of a surrogate pair is skipped, so a pair counts one; example, "a😀b" with
    // maxLength 2: 'a' makes 1, the high half 2, the low half is skipped, 'b' makes 3 and the
    // result is 3, keeping "a😀". The check stops at a high half, so a pair is never split.
    if (plain[i].isLowSurrogate() && i > 0 && plain[i - 1].isHighSurrogate()) continue;
    // Example with lineBreaksTwice, "a\nb" and maxLength 2: 'a' makes 1, the line break 3, so the
    // result is 1 and only "a" is kept.
    stored += lineBreaksTwice && plain[i] == QLatin1Char('\n') ? 2 : 1;
    if (stored > maxLength) return i;
  }
  return plain.size();
}

// The designed client size.
constexpr int kClientWidth = 286;
constexpr int kClientHeight = 262;
// The bottom strip, where Image draws the gradient and the buttons sit: it starts at 262 - 40 =
// 222.
constexpr int kStripHeight = 40;
// The list of other details under the note: its label's top, and how much the dialog grows
// while it shows.
constexpr int kOtherTop = 213;
constexpr int kOtherHeight = 112;
// Buttons 25 high at 229 end at 254, inside the strip; ShowExtras moves them down by kOtherHeight
// while the list shows.
constexpr int kButtonTop = 229;

}  // namespace

void CreateEditFormGradient() { TheGradient = std::make_unique<TGlassGradienter>(); }
void FreeEditFormGradient() { TheGradient.reset(); }

QString CapitalizeName(const QString& name) {
  QString result = name;
  for (int i = 0; i < result.size(); ++i) {
    const bool wordStart = i == 0 || result[i - 1] == QLatin1Char(' ') ||
                           result[i - 1] == QLatin1Char(',') || result[i - 1] == QLatin1Char('-') ||
                           result[i - 1] == QLatin1Char('.');
    // Each character is taken from the unchanged name, so the word-start test always looks at the
    // original previous character; example, "jean-PAUL" becomes "Jean-Paul", and every letter not
    // at a word start is lowered.
    result[i] = wordStart ? name[i].toUpper() : name[i].toLower();
  }
  return result;
}

TFormEdit::TFormEdit(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(DesignFont());
  setFixedSize(kClientWidth, kClientHeight);
  CreateDesignedControls();
  CreateActions();
  FormCreate();
}

void TFormEdit::CreateDesignedControls() {
  // Labels are placed by their top left only; ApplyTexts sizes them to their captions.
  const auto label = [this](const char* name, int x, int y) {
    auto* lb = new QLabel(this);
    lb->setObjectName(QLatin1String(name));
    lb->move(x, y);
    return lb;
  };
  LbName = label("LbName", 16, 9);
  LbHouse = label("LbHouse", 16, 49);
  LbWork = label("LbWork", 156, 49);
  LbMobile = label("LbMobile", 16, 91);
  LbBirth = label("LbBirth", 156, 91);
  LbNote = label("LbNote", 16, 134);

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setGeometry(15, 148, 260, 61);
  Memo->setTabChangesFocus(true);
  // Runs on every change of the note, including setPlainText from SetContact, so a loaded note is
  // cut to its limit too.
  connect(Memo, &QPlainTextEdit::textChanged, this, [this] { NoteChange(); });

  LbOther = label("LbOther", 16, kOtherTop);
  ListOther = new QTreeWidget(this);
  ListOther->setObjectName("ListOther");
  // The list starts 15 pixels below its label and ends inside the extra kOtherHeight the dialog
  // gains.
  ListOther->setGeometry(15, kOtherTop + 15, 260, kOtherHeight - 22);
  ListOther->setColumnCount(2);
  ListOther->setHeaderHidden(true);
  ListOther->setRootIsDecorated(false);
  ListOther->setUniformRowHeights(true);
  ListOther->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListOther->setSelectionMode(QAbstractItemView::SingleSelection);
  ListOther->setTextElideMode(Qt::ElideRight);
  ListOther->header()->setStretchLastSection(true);
  // Both stay hidden until ShowExtras finds at least one detail.
  LbOther->hide();
  ListOther->hide();

  Bevel = new QFrame(this);
  Bevel->setObjectName("Bevel");
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(0, kClientHeight - kStripHeight - 2, 341, 2);

  Image = new QLabel(this);
  Image->setObjectName("Image");
  Image->setGeometry(0, kClientHeight - kStripHeight, kClientWidth, kStripHeight);

  BtnSave = new QPushButton(this);
  BtnSave->setObjectName("BtnSave");
  BtnSave->setGeometry(101, kButtonTop, 85, 25);
  // Enter presses Save, which goes through TrySave's date check; Cancel does not take over the
  // default role when it gets the focus.
  BtnSave->setDefault(true);
  connect(BtnSave, &QPushButton::clicked, this, [this] { TrySave(); });
  BtnCancel = new QPushButton(this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setGeometry(193, kButtonTop, 85, 25);
  BtnCancel->setAutoDefault(false);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormEdit::CreateActions() {
  const auto action = [this](const char* name, QList<QKeySequence> keys) {
    auto* act = new QAction(this);
    act->setObjectName(QLatin1String(name));
    act->setShortcuts(keys);
    // Added to the dialog with a window context, so the keys work wherever the focus is inside it.
    act->setShortcutContext(Qt::WindowShortcut);
    addAction(act);
    return act;
  };
  // The edits handle their own standard keys; the actions serve the menu and the keys the
  // edits do not know (Alt+Backspace).
  ActEditUndo = action("ActEditUndo", {QKeySequence::Undo});
  ActEditCut = action("ActEditCut", {QKeySequence::Cut});
  ActEditCopy = action("ActEditCopy", {QKeySequence::Copy});
  ActEditPaste = action("ActEditPaste", {QKeySequence::Paste});
  ActEditDelete = action("ActEditDelete", {QKeySequence::Delete});
  ActEditSelectAll = action("ActEditSelectAll", {QKeySequence::SelectAll});
  ActSave = action("ActSave", {QKeySequence(Qt::CTRL | Qt::Key_S)});

  const auto onFocused = [this](QAction* act, void (TLocalDbEdit::*edit)(),
                                std::function<void(QPlainTextEdit*)> memo) {
    // Only a TLocalDbEdit or the note receives the command; with the focus on the list, the box or
    // a button, it does nothing.
    connect(act, &QAction::triggered, this, [this, edit, memo] {
      QWidget* focused = focusWidget();
      if (auto* line = dynamic_cast<TLocalDbEdit*>(focused))
        (line->*edit)();
      else if (focused == Memo)
        memo(Memo);
    });
  };
  onFocused(ActEditUndo, &TLocalDbEdit::UndoText, [](QPlainTextEdit* m) { m->undo(); });
  onFocused(ActEditCut, &TLocalDbEdit::CutText, [](QPlainTextEdit* m) { m->cut(); });
  onFocused(ActEditCopy, &TLocalDbEdit::CopyText, [](QPlainTextEdit* m) { m->copy(); });
  onFocused(ActEditPaste, &TLocalDbEdit::PasteText, [](QPlainTextEdit* m) { m->paste(); });
  onFocused(ActEditDelete, &TLocalDbEdit::ClearText,
            [](QPlainTextEdit* m) { m->textCursor().removeSelectedText(); });
  onFocused(ActEditSelectAll, &TLocalDbEdit::selectAll, [](QPlainTextEdit* m) { m->selectAll(); });
  connect(ActSave, &QAction::triggered, this, [this] { TrySave(); });

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  PopupMenu->addAction(ActEditUndo);
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActEditCut, ActEditCopy, ActEditPaste, ActEditDelete});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActEditSelectAll);
  // The menu's items are enabled just before it shows, from the state of the focused edit.
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
  // Shortcuts stay live between menus; each command checks the focused edit itself.
  connect(PopupMenu, &QMenu::aboutToHide, this, [this] {
    for (QAction* act : PopupMenu->actions()) act->setEnabled(true);
  });
  // The note's own menu is replaced by this one; the request's position is in the viewport's
  // coordinates, hence the mapping from Memo->viewport().
  Memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPopupMenu(Memo->viewport(), at); });
}

void TFormEdit::ShowPopupMenu(QWidget* edit, const QPoint& at) {
  // Blocks until the menu closes, between its aboutToShow and aboutToHide.
  PopupMenu->exec(edit->mapToGlobal(at));
}

void TFormEdit::UpdateEditActions() {
  QWidget* focused = focusWidget();
  // With the focus on anything but a line edit or the note, these defaults leave every item
  // disabled.
  bool readOnly = true, selection = false, undo = false, empty = true;
  if (auto* line = dynamic_cast<QLineEdit*>(focused)) {
    readOnly = line->isReadOnly();
    selection = line->hasSelectedText();
    undo = line->isUndoAvailable();
    empty = line->text().isEmpty();
  } else if (focused == Memo) {
    readOnly = Memo->isReadOnly();
    selection = Memo->textCursor().hasSelection();
    undo = Memo->document()->isUndoAvailable();
    empty = Memo->document()->isEmpty();
  }
  ActEditUndo->setEnabled(!readOnly && undo);
  ActEditCut->setEnabled(!readOnly && selection);
  ActEditCopy->setEnabled(selection);
  // Paste depends on the clipboard holding text, not on a selection.
  ActEditPaste->setEnabled(!readOnly && !QApplication::clipboard()->text().isEmpty());
  ActEditDelete->setEnabled(!readOnly && selection);
  ActEditSelectAll->setEnabled(!empty);
}

template <typename TEdit>
TEdit* TFormEdit::CreateEdit(QLabel* label, int width) {
  auto* edit = new TEdit(this);
  // Every edit is 21 pixels high; PlaceLabelled puts it under its label.
  edit->resize(width, 21);
  PlaceLabelled(edit, label);
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit, &QWidget::customContextMenuRequested, this,
          [this, edit](const QPoint& at) { ShowPopupMenu(edit, at); });
  return edit;
}

// An edit stands one pixel left of its label and one pixel below it.
void TFormEdit::PlaceLabelled(QWidget* edit, QLabel* label) {
  edit->move(label->x() - 1, label->y() + label->sizeHint().height() + 1);
}

void TFormEdit::FormCreate() {
  EditName = CreateEdit<TStringEdit>(LbName, 260);
  EditName->setObjectName("EditName");
  // The limit counts characters (EditNameChange): room for as many outside the basic plane.
  EditName->setMaxLength(2 * NameMaxLength);
  connect(EditName, &QLineEdit::textChanged, this, [this] { EditNameChange(); });
  EditHouse = CreateEdit<TPhoneEdit>(LbHouse, 120);
  EditHouse->setObjectName("EditHouse");
  EditWork = CreateEdit<TPhoneEdit>(LbWork, 120);
  EditWork->setObjectName("EditWork");
  EditMobile = CreateEdit<TPhoneEdit>(LbMobile, 120);
  EditMobile->setObjectName("EditMobile");
  EditBirth = CreateEdit<TDateEdit>(LbBirth, 120);
  EditBirth->setObjectName("EditBirth");
  CreateNoYearBox();

  // The tab order follows the layout from top to bottom, then the two buttons.
  QWidget* const order[] = {EditName, EditHouse, EditWork,  EditMobile, EditBirth,
                            CbNoYear, Memo,      ListOther, BtnSave,    BtnCancel};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  // setShortcuts replaces the list set in CreateActions, so the standard key is given again beside
  // the extra one.
  ActEditUndo->setShortcuts({QKeySequence::Undo, QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  ActEditSelectAll->setShortcuts({QKeySequence::SelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)});
  // Last, because it sets texts on every control made above, the no-year box included, and
  // rebuilds the details list.
  ApplyTexts();
}

// The box lies under the birthday, right of the note's label, above the note.
void TFormEdit::CreateNoYearBox() {
  CbNoYear = new QCheckBox(this);
  CbNoYear->setObjectName("CbNoYear");
  // Two pixels below the birthday edit, reaching down to the note's top and to 6 pixels from the
  // right edge.
  const int top = EditBirth->geometry().bottom() + 2;
  CbNoYear->setGeometry(EditBirth->x(), top, kClientWidth - 6 - EditBirth->x(), Memo->y() - top);
  connect(CbNoYear, &QCheckBox::toggled, this,
          [this](bool noYear) { EditBirth->SetYearKnown(!noYear); });
}

void TFormEdit::ApplyTexts() {
  const TTextRecord& texts = CurrentTexts();
  BtnSave->setText(Q(texts.BtnSaveCaption));
  BtnSave->setToolTip(Q(texts.BtnSaveHint));
  BtnSave->setStatusTip(Q(texts.BtnSaveHint));
  BtnCancel->setText(Q(texts.BtnCancelCaption));
  BtnCancel->setToolTip(Q(texts.BtnCancelHint));
  BtnCancel->setStatusTip(Q(texts.BtnCancelHint));
  const std::pair<QLabel*, const std::string*> labels[] = {
      {LbName, &texts.LbNameCaption},   {LbHouse, &texts.LbHouseCaption},
      {LbWork, &texts.LbWorkCaption},   {LbBirth, &texts.LbBirthCaption},
      {LbMobile, &texts.LbMobileCaption}, {LbNote, &texts.LbNoteCaption}};
  for (const auto& [label, caption] : labels) {
    label->setText(Q(*caption));
    // Sized to the caption of the current language.
    label->adjustSize();
  }
  SetActionTexts(ActEditCut, texts.ActEditCutCaption, texts.ActEditCutHint);
  SetActionTexts(ActEditCopy, texts.ActEditCopyCaption, texts.ActEditCopyHint);
  SetActionTexts(ActEditPaste, texts.ActEditPasteCaption, texts.ActEditPasteHint);
  SetActionTexts(ActEditSelectAll, texts.ActEditSelectAllCaption, texts.ActEditSelectAllHint);
  SetActionTexts(ActEditUndo, texts.ActEditUndoCaption, texts.ActEditUndoHint);
  SetActionTexts(ActEditDelete, texts.ActEditDeleteCaption, texts.ActEditDeleteHint);
  const TYearlessTexts& yearless = CurrentOf(YearlessTexts);
  CbNoYear->setText(Q(yearless.NoYearCaption));
  CbNoYear->setToolTip(Q(yearless.NoYearHint));
  CbNoYear->setStatusTip(Q(yearless.NoYearHint));
  LbOther->setText(Q(CurrentOf(ExtrasTexts).OtherDetails));
  LbOther->adjustSize();
  // Rebuilds the details list and the dialog's height from shownExtras_ with the new texts.
  ShowExtras();
}

void TFormEdit::SetContact(const TContactTexts& contact, const TContactExtras* extras) {
  // Without extras, the list is emptied and the dialog returns to its designed size.
  shownExtras_ = extras != nullptr ? *extras : TContactExtras{};
  ShowExtras();
  // Filling the name runs the autocorrection on it.
  EditName->setText(Q(contact.Name));
  // The whole name is selected, so typing replaces it.
  EditName->selectAll();
  EditHouse->setText(Q(contact.House));
  EditWork->setText(Q(contact.Work));
  EditBirth->SetDateText(contact.Birth);
  // Set after SetDateText, from whether the loaded date has a year.
  CbNoYear->setChecked(!EditBirth->YearKnown());
  EditMobile->setText(Q(contact.Mobile));
  Memo->setPlainText(Q(contact.Note));
  // setPlainText leaves the caret at the end; the note is shown from its start.
  Memo->moveCursor(QTextCursor::Start);
}

void TFormEdit::ShowExtras() {
  ListOther->clear();
  for (const TReadableDetail& detail : ReadableExtras(shownExtras_)) {
    auto* item = new QTreeWidgetItem(ListOther, {Q(detail.Label), Q(detail.Value)});
    item->setToolTip(1, Q(detail.Value));
  }
  // The label column, a little apart from the values, takes at most half the width, so that the
  // values stay readable.
  constexpr int kColumnGap = 10;
  ListOther->resizeColumnToContents(0);
  ListOther->setColumnWidth(
      0, std::min(ListOther->columnWidth(0) + kColumnGap, ListOther->width() / 2));
  const bool shown = ListOther->topLevelItemCount() > 0;
  LbOther->setVisible(shown);
  ListOther->setVisible(shown);
  const int grown = shown ? kOtherHeight : 0;
  // The dialog, the buttons, the bevel and the strip move down by kOtherHeight together, and back
  // when no detail shows: Save stands at 229 or at 341.
  setFixedSize(kClientWidth, kClientHeight + grown);
  BtnSave->move(BtnSave->x(), kButtonTop + grown);
  BtnCancel->move(BtnCancel->x(), kButtonTop + grown);
  Bevel->move(0, kClientHeight + grown - kStripHeight - 2);
  Image->move(0, kClientHeight + grown - kStripHeight);
}

TContactTexts TFormEdit::Contact() const {
  // The values go in TContactTexts' order: name, home, work, mobile, birthday, note.
  return {EditName->text().toStdString(), EditHouse->text().toStdString(),
          EditWork->text().toStdString(), EditMobile->text().toStdString(),
          EditBirth->DateText(),          NoteText()};
}

std::string TFormEdit::NoteText() const {
  // Every line break becomes CR LF, as FittingLength counts it in the note's limit.
  return Memo->toPlainText().replace(AnyLineBreak(), QStringLiteral("\r\n")).toStdString();
}

void TFormEdit::TrySave() {
  if (EditBirth->DateIsValid()) {
    accept();
    return;
  }
  // A date that is invalid in a birthday edit the user cannot reach keeps the dialog open with no
  // hint.
  if (!EditBirth->isEnabled() || !EditBirth->isVisible()) return;
  EditBirth->setFocus(Qt::OtherFocusReason);
  EditBirth->selectAll();
  // The hint goes out only when a handler is set.
  if (OnHint) OnHint(CurrentTexts().ImproperDate);
}

void TFormEdit::EditNameChange() {
  // The length limit applies whether or not the autocorrection is on.
  CutNameToLimit();
  if (!ProgOptions || !ProgOptions->UpperName()) return;
  const QString typed = EditName->text();
  const QString corrected = CapitalizeName(typed);
  if (corrected == typed) return;
  const int caret = EditName->cursorPosition();
  // Blocked so that setText does not run this handler again; capitalization keeps the length, so
  // the caret comes back to the same place.
  const QSignalBlocker detached(EditName);
  EditName->setText(corrected);
  EditName->setCursorPosition(caret);
}

void TFormEdit::CutNameToLimit() {
  const QString name = EditName->text();
  const qsizetype fitting = FittingLength(name, NameMaxLength, false);
  if (fitting == name.size()) return;
  // A caret past the cut goes to the new end.
  const int caret = std::min(EditName->cursorPosition(), static_cast<int>(fitting));
  const QSignalBlocker detached(EditName);
  EditName->setText(name.left(fitting));
  EditName->setCursorPosition(caret);
}

// The note holds at most NoteMaxLength characters as stored, however they arrive.
void TFormEdit::NoteChange() {
  const QString note = Memo->toPlainText();
  const qsizetype fitting = FittingLength(note, NoteMaxLength, true);
  if (fitting == note.size()) return;
  QTextCursor cursor = Memo->textCursor();
  const int caret = std::min(cursor.position(), static_cast<int>(fitting));
  const QSignalBlocker detached(Memo);
  // Blocked so that setPlainText does not run this handler again; the cursor is taken anew because
  // the document was replaced.
  Memo->setPlainText(note.left(fitting));
  cursor = Memo->textCursor();
  cursor.setPosition(caret);
  Memo->setTextCursor(cursor);
}

void TFormEdit::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Drawn after the dialog's own painting, on the bottom strip, in the application's active or
  // inactive look.
  Gradient().Paint(*Image, ApplicationActive());
}

void TFormEdit::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Each change event, activation among them, is handed to the gradient with the strip, the
  // window's active state and the two buttons.
  Gradient().ChangeEvent(*event, *Image, isActiveWindow(), {BtnSave, BtnCancel});
}
