/*
 * The contact book's main window: a grid over the book's table, a status bar with a hint panel and
 * a clock, and one popup menu that holds every command as a QAction with its own shortcut. The
 * constructor creates the actions, then the undo actions, which CreatePopupMenu adds to the menu,
 * then the restore and sync commands, which add themselves to MenuFile. FormCreate then places the
 * window, creates the grid and sets the texts. SetMode alone decides which actions are enabled for
 * browsing, searching, editing or a busy job; TModeScope and RunJobSteps bring it back to
 * browsing. A language switch sets every text again through ApplyLanguage.
 */
#include "bkSource/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <utility>

#include "Shared/Names.h"
#include "Shared/RegionInfo.h"
#include "Tools/LocalDbCtrls/IntEdit.h"
#include "Tools/LocalDbInOut/Print.h"
#include "Tools/Service/DesignFont.h"
#include "Tools/Service/StringUtils.h"
#include "bkSource/AboutForm.h"
#include "bkSource/BookData.h"
#include "bkSource/Contacts.h"
#include "bkSource/EditForm.h"
#include "bkSource/EximRep.h"
#include "bkSource/Keyboard.h"
#include "bkSource/KeyboardTexts.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/Options.h"
#include "bkSource/QtLanguage.h"
#include "bkSource/RestoreForm.h"
#include "bkSource/StatusBar.h"
#include "bkSource/SyncForm.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UndoActions.h"
#include "bkSource/UndoTexts.h"
#include "bkSource/UnicodeNotice.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

void SetActionTexts(QAction* action, const std::string& caption, const std::string& hint) {
  action->setText(Q(caption));
  action->setStatusTip(Q(hint));
  action->setToolTip(Q(hint));
}

void SetMenuTexts(QMenu* menu, const std::string& caption, const std::string& hint) {
  menu->setTitle(Q(caption));
  menu->menuAction()->setStatusTip(Q(hint));
  menu->setToolTip(Q(hint));
}

// Sets the mode once constructed and the browse mode when it goes, also by an exception.
class TModeScope {
public:
  TModeScope(TMainFormBook& form, TMainFormBook::TMode mode) : form_(form) { form_.SetMode(mode); }
  ~TModeScope() { form_.SetMode(TMainFormBook::ModeBrowse); }
  TModeScope(const TModeScope&) = delete;
  TModeScope& operator=(const TModeScope&) = delete;

private:
  TMainFormBook& form_;
};

// The dialog's centre goes to the owner frame's centre at the dialog's current size: a 400x300
// dialog over a frame centred at (600,400) moves to (400,250).
void CentreOver(QWidget& dialog, const QWidget& owner) {
  const QRect area = owner.frameGeometry();
  dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

}  // namespace

// ---- TMainFormBook ----

TMainFormBook::TMainFormBook(TBook& book) : QWidget(nullptr), book_(book) {
  setObjectName("MainFormBook");
  setFont(DesignFont());
  setMinimumSize(MinWidth, MinHeight);
  resize(DesignedClientWidth, DesignedClientHeight);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Right-clicking anywhere in the window, the grid included, opens the single popup menu at the
  // pointer.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(mapToGlobal(at)); });

  StatusBar = new TStatusBar(this);
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  // Ticks once a second for the clock panel.
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, [this] { UpdateClock(); });
  HintTimer = new QTimer(this);
  HintTimer->setObjectName("HintTimer");
  // ShowHintText replaces this interval with HintMilliseconds each time it starts the timer.
  HintTimer->setInterval(1200);
  HintTimer->setTimerType(Qt::PreciseTimer);  // a hint stays its full 3 seconds
  connect(HintTimer, &QTimer::timeout, this, [this] { HintTimerTimer(); });

  CreateActions();
  // Must exist before CreatePopupMenu, which adds its actions. The refresh callback uses GridBook,
  // which only FormCreate creates, so it must not run before the constructor has finished.
  undoActions_ = std::make_unique<TUndoActions>(*this, book_, [this] { GridBook->RefreshData(); });
  CreatePopupMenu();
  // Created after CreatePopupMenu because both commands take MenuFile, which only exists from then
  // on.
  restoreCommand_ = std::make_unique<TRestoreCommand>(*this, book_, undoActions_->History(), *MenuFile);
  syncCommand_ = std::make_unique<TSyncCommand>(*this, book_, *undoActions_, *MenuFile);
  FormCreate();
  Timer->start();
  // Registered last, so MainWindow() never returns a window that is only partly built.
  SetMainWindow(this);
}

TMainFormBook::~TMainFormBook() {
  // FormCreate installed this filter on the whole application; without its removal, events would
  // reach a destroyed window.
  qApp->removeEventFilter(this);
  if (MainWindow() == this) SetMainWindow(nullptr);
}

void TMainFormBook::CreateActions() {
  // Each action is added to the window itself, so its shortcut works while the menu is closed;
  // "Category" records the command group.
  const auto action = [this](const char* name, const char* category, QList<QKeySequence> keys,
                             std::function<void()> handler) {
    auto* act = new QAction(this);
    act->setObjectName(QLatin1String(name));
    act->setProperty("Category", QLatin1String(category));
    act->setShortcuts(keys);
    act->setShortcutContext(Qt::WindowShortcut);
    connect(act, &QAction::triggered, this, std::move(handler));
    addAction(act);
    return act;
  };
  // Escape closes the window only while browsing; SetMode hands it to ActSearchStop during a
  // search.
  ActExit = action("ActExit", "File", {Qt::Key_Escape}, [this] { close(); });
  ActUpperName = action("ActUpperName", "File", {}, [this] { ActUpperNameExecute(); });
  ActUpperName->setCheckable(true);
  ActInsert = action("ActInsert", "Operation", {Qt::Key_Insert}, [this] { RunInsertDialog(); });
  ActEdit = action("ActEdit", "Operation", {Qt::Key_Return, Qt::Key_Enter},
                   [this] { RunEditDialog(); });
  ActDelete = action("ActDelete", "Operation", {Qt::Key_Delete}, [this] { RunDeleteQuestion(); });
  ActSort = action("ActSort", "Operation", {Qt::Key_F9}, [this] {
    // Col counts the fixed columns too; subtracting FixedCols gives the data column, so with one
    // fixed column, grid column 2 sorts data column 1.
    GridBook->SortByColumn(GridBook->Col() - GridBook->FixedCols());
  });
  ActSearchStart = action("ActSearchStart", "Operation", {Qt::Key_F3},
                          [this] { ActSearchStartExecute(); });
  ActSearchStop = action("ActSearchStop", "Operation", {}, [this] { GridBook->StopSearch(); });
  ActRusLang = action("ActRusLang", "Lang", {}, [this] { SwitchLanguage(LangRussian); });
  ActUkrLang = action("ActUkrLang", "Lang", {}, [this] { SwitchLanguage(LangUkrainian); });
  ActEngLang = action("ActEngLang", "Lang", {}, [this] { SwitchLanguage(LangEnglish); });
  for (QAction* language : {ActRusLang, ActUkrLang, ActEngLang}) language->setCheckable(true);
  ActAbout = action("ActAbout", "Help", {}, [this] { ActAboutExecute(); });
  // F1 is the help action's secondary shortcut: it has no primary one.
  ActHelp = action("ActHelp", "Help", {QKeySequence(), Qt::Key_F1},
                   [] { ShellOpen(CurrentTexts().HelpAddress); });
  ActExport = action("ActExport", "ExImRep", {}, [this] { RunJob<TCsvExport>(book_); });
  ActImport = action("ActImport", "ExImRep", {}, [this] {
    // The whole import becomes a single undo step, however many contacts it adds.
    undoActions_->RunAsOneStep(TUndoKind::Import, [this] { RunJob<TCsvImport>(book_); });
  });
  ActPrint = action("ActPrint", "ExImRep", {}, [this] { RunJob<TListReport>(book_); });
}

void TMainFormBook::CreatePopupMenu() {
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  PopupMenu->addActions({ActInsert, ActEdit, ActDelete, ActSort, ActSearchStart, ActSearchStop});
  undoActions_->AddTo(*PopupMenu, nullptr);
  PopupMenu->addSeparator()->setObjectName("N3");
  PopupMenu->addAction(ActUpperName);
  PopupMenu->addSeparator()->setObjectName("N1");
  MenuHelp = PopupMenu->addMenu(QString());
  MenuHelp->setObjectName("MenuHelp");
  MenuHelp->addActions({ActHelp, ActAbout});
  MenuFile = PopupMenu->addMenu(QString());
  MenuFile->setObjectName("MenuFile");
  MenuFile->addActions({ActExport, ActImport, ActPrint});
  MenuLang = PopupMenu->addMenu(QString());
  MenuLang->setObjectName("MenuLang");
  MenuLang->addActions({ActEngLang, ActRusLang, ActUkrLang});
  PopupMenu->addSeparator()->setObjectName("N2");
  PopupMenu->addAction(ActExit);
}

void TMainFormBook::FormCreate() {
  // UpdateClock must come before FitStatusPanels, which sizes the clock panel by the text it
  // holds.
  RestoreBounds();
  SetStatusText("");
  UpdateClock();
  FitStatusPanels();
  hintLocked_ = false;
  // Hints of menu items and controls anywhere in the program reach the window as status tips.
  qApp->installEventFilter(this);
  CreateGrid();
  SetMode(ModeBrowse);
  const int language = ProgOptions->ProgLang();
  ActRusLang->setChecked(language == LangRussian);
  ActUkrLang->setChecked(language == LangUkrainian);
  ActEngLang->setChecked(language == LangEnglish);
  // Only the Russian and Ukrainian choices depend on LocaleShowsCyrillic; English always stays
  // available.
  if (!LocaleShowsCyrillic()) {
    ActRusLang->setEnabled(false);
    ActUkrLang->setEnabled(false);
  }
  ActUpperName->setChecked(ProgOptions->UpperName());
  ApplyTexts();
}

void TMainFormBook::AttachDialogs(TFormAbout* about, TFormEdit* edit) {
  formAbout_ = about;
  formEdit_ = edit;
  // The edit dialog's hints go to the status bar by the same path as status tips.
  if (formEdit_ != nullptr)
    formEdit_->OnHint = [this](const std::string& hint) { ShowHintText(hint); };
}

// ---- place, size and settings ----

void TMainFormBook::RestoreBounds() {
  const int width = ProgOptions->Width();
  const int height = ProgOptions->Height();
  // Stored bounds are used only when both stored sizes reach the minimum; otherwise the designed
  // size is centred on the primary screen, so a 640x480 window on a 1920x1080 screen goes to
  // (640,300).
  if (width >= MinWidth && height >= MinHeight) {
    move(ProgOptions->Left(), ProgOptions->Top());
    resize(width, height);
    return;
  }
  resize(DesignedClientWidth, DesignedClientHeight);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(screen.width() / 2 - this->width() / 2, screen.height() / 2 - this->height() / 2);
}

void TMainFormBook::SaveWindowSettings() {
  ProgOptions->SetLeft(x());
  ProgOptions->SetTop(y());
  ProgOptions->SetWidth(width());
  ProgOptions->SetHeight(height());
  // Widths are looked up by field rather than by column position, so each width stays with its
  // field.
  ProgOptions->SetNameWidth(FieldColWidth(TTableBook::FieldName));
  ProgOptions->SetHouseWidth(FieldColWidth(TTableBook::FieldHouse));
  ProgOptions->SetWorkWidth(FieldColWidth(TTableBook::FieldWork));
  ProgOptions->SetBirthWidth(FieldColWidth(TTableBook::FieldBirth));
}

void TMainFormBook::closeEvent(QCloseEvent* event) {
  SaveWindowSettings();
  QWidget::closeEvent(event);
}

void TMainFormBook::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The status bar keeps its preferred height at the bottom and the grid takes the rest; GridBook
  // is null until CreateGrid runs.
  const int barHeight = StatusBar->sizeHint().height();
  StatusBar->setGeometry(0, height() - barHeight, width(), barHeight);
  if (GridBook != nullptr) GridBook->setGeometry(0, 0, width(), height() - barHeight);
  FitStatusPanels();
}

// ---- status bar and hints ----

void TMainFormBook::SetStatusText(const std::string& text) {
  // statusText_ keeps the full text, so FitStatusPanels can shorten it afresh for a new panel
  // width.
  statusText_ = text;
  // Room inside panel 0, less 2 and both margins: with a 300-pixel panel and a 4-pixel margin, 290
  // pixels before the text ends in an ellipsis.
  const int room = StatusBar->PanelWidth(0) - 2 - 2 * TStatusBar::TextMargin;
  StatusBar->SetPanelText(0, EllipsisEnd(Q(text), StatusBar->fontMetrics(), room));
}

QString TMainFormBook::StatusPanelText(int panel) const { return StatusBar->PanelText(panel); }
int TMainFormBook::StatusPanelWidth(int panel) const { return StatusBar->PanelWidth(panel); }

void TMainFormBook::FitStatusPanels() {
  const QFontMetrics metrics = StatusBar->fontMetrics();
  // The clock panel is as wide as its text plus one extra '0' and both margins, leaving a little
  // slack; panel 0 gets the rest of the window's width.
  const int clock = metrics.horizontalAdvance(StatusBar->PanelText(1) + QLatin1Char('0')) +
                    2 * TStatusBar::TextMargin;
  const int first = width() - clock;
  // Unchanged widths return early, so a resize that keeps the width costs no repaint.
  if (StatusBar->PanelWidth(0) == first) return;
  StatusBar->SetPanelWidth(0, first);
  SetStatusText(statusText_);
  StatusBar->repaint();
}

void TMainFormBook::UpdateClock() { StatusBar->SetPanelText(1, Q(FormatDateTimeLong(Now()))); }

void TMainFormBook::ShowHintText(const std::string& hint) {
  // While locked, new hints are dropped until the hint timer fires; only the improper-date hint
  // locks, so nothing else can replace it before its time is up.
  if (hintLocked_) return;
  HintTimer->stop();
  SetStatusText(" " + hint);
  hintLocked_ = hint == CurrentTexts().ImproperDate;
  HintTimer->setInterval(HintMilliseconds);
  HintTimer->start();
}

void TMainFormBook::HintTimerTimer() {
  SetStatusText("");
  HintTimer->stop();
  hintLocked_ = false;
}

bool TMainFormBook::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees every object's events because it is installed on qApp; returning false lets
  // the status tip go on to its usual receivers.
  if (event->type() == QEvent::StatusTip) {
    // Leaving an item sends an empty tip; the last hint keeps its 3 seconds.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (!tip.isEmpty()) ShowHintText(tip.toStdString());
    return false;
  }
  if (GridBook != nullptr && watched == GridBook->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      // The viewport holds only data cells: the header row and the indicator column are
      // widgets of their own.
      clickedOnData_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      // The double click is consumed even when it opens nothing, so the grid does no default work
      // of its own with it.
      if (ActEdit->isEnabled() && clickedOnData_) ActEdit->trigger();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- modes ----

void TMainFormBook::SetMode(TMode mode) {
  mode_ = mode;
  const bool busy = mode == ModeBusy;
  const bool searching = mode == ModeSearching;
  // Edit, delete, sort and search need at least one contact; inserting needs only a window that is
  // not busy.
  const bool hasRecords = book_.Table().RecordCount() > 0;
  ActInsert->setEnabled(!busy);
  for (QAction* contactAction : {ActEdit, ActDelete, ActSort})
    contactAction->setEnabled(!busy && hasRecords);
  ActSearchStart->setEnabled(!busy && !searching && hasRecords);
  ActSearchStop->setEnabled(searching);
  ActSearchStart->setVisible(!searching);
  ActSearchStop->setVisible(searching);
  // Escape moves between Exit and Stop search, so during a search it ends the search rather than
  // closing the window.
  ActExit->setShortcut(searching ? QKeySequence() : QKeySequence(Qt::Key_Escape));
  ActSearchStop->setShortcut(searching ? QKeySequence(Qt::Key_Escape) : QKeySequence());
  ActDelete->setShortcut(Qt::Key_Delete);
  // MenuFile also holds the restore and sync commands, so these are blocked too while busy or
  // searching.
  for (QAction* job : MenuFile->actions()) job->setEnabled(!busy && !searching);
  // Undo and redo are offered only while browsing.
  undoActions_->Update(mode == ModeBrowse);
  SetStatusText("");
}

// ---- the grid ----

void TMainFormBook::CreateGrid() {
  TTableBook& table = book_.Table();
  const TTextRecord& texts = CurrentTexts();
  const std::vector<TDataColumn> columns = {
      {TTableBook::FieldName, Qt::AlignLeft, ProgOptions->NameWidth(), texts.ColName,
       &table.IndName, true},
      {TTableBook::FieldHouse, Qt::AlignRight, ProgOptions->HouseWidth(), texts.ColHouse,
       &table.IndHouse, true},
      {TTableBook::FieldWork, Qt::AlignRight, ProgOptions->WorkWidth(), texts.ColWork,
       &table.IndWork, true},
      {TTableBook::FieldBirth, Qt::AlignHCenter, ProgOptions->BirthWidth(), texts.ColBirth,
       &table.IndBirthMonth, true}};
  GridBook = new TDataGrid(this, false, columns, &table);
  GridBook->setObjectName("GridBook");
  GridBook->setGeometry(0, 0, width(), height() - StatusBar->sizeHint().height());
  GridBook->setContextMenuPolicy(Qt::NoContextMenu);  // the window's menu serves the grid too
  // A search switches the window into the searching mode and back; each change of the search text
  // runs SearchChanged.
  GridBook->OnBeginSearch = [this](std::string&) { SetMode(ModeSearching); };
  GridBook->OnEndSearch = [this](std::string&) { SetMode(ModeBrowse); };
  GridBook->OnSearchChange = [this](std::string& text) { SearchChanged(text); };
  GridBook->OnColumnClick = [this](int column, TIndex*& index) { ColumnClicked(column, index); };
  GridBook->OnKeyPress = [this](QChar& key) { FilterSearchKey(key); };
  // The viewport filter feeds the double-click handling in eventFilter.
  GridBook->viewport()->installEventFilter(this);
  GridBook->setFocus();
}

int TMainFormBook::CurrentField() const { return GridBook->FieldNoOfCol(GridBook->Col()); }

int TMainFormBook::SectionOf(TTableBook::TFieldNo field) const {
  return GridBook->ColOfFieldNo(field) - GridBook->FixedCols();
}

int TMainFormBook::FieldColWidth(TTableBook::TFieldNo field) const {
  return GridBook->ColWidth(GridBook->ColOfFieldNo(field));
}

void TMainFormBook::FilterSearchKey(QChar& key) {
  const char16_t c = key.unicode();
  const bool digit = c >= u'0' && c <= u'9';
  bool passes = true;
  // A key that is not allowed in the current column becomes a null QChar: in House, typing 'a'
  // sends nothing and '5' passes. The name column lets every key through.
  switch (CurrentField()) {
    case TTableBook::FieldHouse:
    case TTableBook::FieldWork:
      passes = digit || c == u'\b' || c == u' ' || c == u'+' || c == u'-';
      break;
    case TTableBook::FieldBirth:
      passes = digit || c == u'\b' || c == u',' || c == u'-' || c == u'.' || c == u'/';
      break;
    default:
      break;
  }
  if (!passes) key = QChar();
}

void TMainFormBook::SearchChanged(std::string& text) {
  // The status bar shows the searching state, followed by the text in quotes once the user has
  // typed something.
  std::string status = " " + CurrentTexts().StateNames[ModeSearching];
  if (!text.empty()) status += "  \"" + text + "\"";
  SetStatusText(status);
  switch (CurrentField()) {
    case TTableBook::FieldName:
      book_.FindName(text);
      break;
    case TTableBook::FieldHouse:
      book_.FindHouse(text);
      break;
    case TTableBook::FieldWork:
      book_.FindWork(text);
      break;
    case TTableBook::FieldBirth:
      book_.FindBirth(text);
      break;
    default:
      break;
  }
  // The birthday caption follows whichever index is active once the find is done.
  SetBirthCaption(BirthCaption(book_.Table().GetIndex()));
}

std::string TMainFormBook::BirthCaption(const TIndex* index) const {
  const TTextRecord& texts = CurrentTexts();
  const TTableBook& table = book_.Table();
  // A birthday index gets its own suffix on the caption; any other index leaves the plain caption.
  if (index == &table.IndBirthDay) return texts.ColBirth + texts.BirthDaySuffix;
  if (index == &table.IndBirthMonth) return texts.ColBirth + texts.BirthMonthSuffix;
  if (index == &table.IndBirthYear) return texts.ColBirth + texts.BirthYearSuffix;
  return texts.ColBirth;
}

void TMainFormBook::SetBirthCaption(const std::string& caption) {
  const int section = SectionOf(TTableBook::FieldBirth);
  // Set only when the caption differs, so a repeated search does not reset the header each time.
  if (GridBook->GetColumnCaption(section) != caption) GridBook->SetColumnCaption(section, caption);
}

// Sorting by the birthday column again and again cycles day, month, year.
void TMainFormBook::ColumnClicked(int column, TIndex*& index) {
  // A click on any other column puts the plain birthday caption back.
  if (GridBook->FieldNoOfCol(column) != TTableBook::FieldBirth) {
    SetBirthCaption(CurrentTexts().ColBirth);
    return;
  }
  TTableBook& table = book_.Table();
  const TIndex* active = table.GetIndex();
  // The grid sorts by the index written back here; day goes to month, month to year, and year or
  // any other index to day.
  if (active == &table.IndBirthDay)
    index = &table.IndBirthMonth;
  else if (active == &table.IndBirthMonth)
    index = &table.IndBirthYear;
  else
    index = &table.IndBirthDay;
  SetBirthCaption(BirthCaption(index));
}

void TMainFormBook::ActSearchStartExecute() {
  if (GridBook->isEnabled() && GridBook->isVisible()) GridBook->setFocus(Qt::OtherFocusReason);
  GridBook->StartSearch();
}

// ---- contact commands ----

void TMainFormBook::EndSearchBeforeDialog() {
  // A search still running ends before a dialog opens, so the dialog's mode is not overwritten
  // when the search ends later.
  if (ActSearchStop->isEnabled()) ActSearchStop->trigger();
}

void TMainFormBook::PrepareEditDialog(const std::string& caption) {
  formEdit_->setWindowTitle(Q(caption));
  CentreOver(*formEdit_, *this);
}

bool TMainFormBook::ShowEditDialog() {
  // Focus starts in the name field, and the grid gives up its focus while the dialog is open; only
  // an accepted dialog returns true.
  formEdit_->EditName->setFocus(Qt::OtherFocusReason);
  GridBook->clearFocus();
  return formEdit_->exec() == QDialog::Accepted;
}

void TMainFormBook::RunInsertDialog() {
  EndSearchBeforeDialog();
  const TModeScope mode(*this, ModeAdding);
  // An empty contact, so the dialog opens blank; a cancelled dialog returns before the book
  // changes, and TModeScope still restores browsing.
  formEdit_->SetContact({});
  PrepareEditDialog(CurrentTexts().EditInsertCaption);
  TintDialogs();
  if (!ShowEditDialog()) return;
  book_.InsertContact(formEdit_->Contact());
  GridBook->RefreshData();
  TellOfUnicodeBook(book_);
}

void TMainFormBook::RunEditDialog() {
  EndSearchBeforeDialog();
  const TModeScope mode(*this, ModeEditing);
  // The dialog also gets the extras stored under the current contact's key.
  formEdit_->SetContact(book_.CurrentContact(), book_.Extras().Find(book_.CurrentKey()));
  PrepareEditDialog(CurrentTexts().EditViewCaption);
  if (!ShowEditDialog()) return;
  book_.EditContact(formEdit_->Contact());
  GridBook->RefreshData();
  TellOfUnicodeBook(book_);
}

void TMainFormBook::RunDeleteQuestion() {
  EndSearchBeforeDialog();
  const TModeScope mode(*this, ModeDeleting);
  const TTextRecord& texts = CurrentTexts();
  // The contact's name, when it has one, stands on its own line of the question.
  std::string question = texts.DeleteQuestion;
  const std::string name = book_.CurrentContact().Name;
  if (!name.empty()) question += "\r\n" + name;
  question += "?";
  // The contact is deleted only when the answer is mrOk.
  if (ShowMessageBox(question, texts.DeleteCaption, 33, texts.YesCaption, texts.DeleteYesHint,
                     texts.NoCaption, texts.DeleteNoHint) != mrOk)
    return;
  book_.DeleteContact();
  GridBook->RefreshData();
  // Offered once the window is back to browsing, which empties the status bar.
  QTimer::singleShot(0, this, [this] { ShowHintText(CurrentOf(UndoTexts).ContactDeleted); });
}

void TMainFormBook::RunJobSteps(const std::function<void()>& createExecuteFree) {
  // Busy mode, the wait cursor and the disabled grid are undone by TRestore's destructor, which
  // also runs when the job throws.
  SetMode(ModeBusy);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  GridBook->setEnabled(false);
  // Restores the window whatever the job did, then lets a failure go on.
  struct TRestore {
    TMainFormBook& Form;
    ~TRestore() {
      Form.GridBook->setEnabled(true);
      Form.GridBook->RefreshData();
      QApplication::restoreOverrideCursor();
      Form.SetMode(ModeBrowse);
      if (Form.GridBook->isVisible()) Form.GridBook->setFocus(Qt::OtherFocusReason);
    }
  } restore{*this};
  // When the job throws, the Unicode notice below is skipped, but TRestore has still restored the
  // window.
  createExecuteFree();
  TellOfUnicodeBook(book_);  // an import may have needed a Unicode book
}

// ---- options, languages, help, about ----

void TMainFormBook::ActUpperNameExecute() {
  ProgOptions->SetUpperName(!ProgOptions->UpperName());
  ActUpperName->setChecked(ProgOptions->UpperName());
}

void TMainFormBook::SwitchLanguage(int language) {
  // The current language changes first, since ApplyLanguage reads every text through CurrentTexts.
  SelectLanguage(language);
  SelectQtLanguage(language);
  ProgOptions->SetProgLang(language);
  ApplyLanguage();
  ActRusLang->setChecked(language == LangRussian);
  ActUkrLang->setChecked(language == LangUkrainian);
  ActEngLang->setChecked(language == LangEnglish);
}

void TMainFormBook::ApplyLanguage() {
  QCoreApplication::setApplicationName(Q(CurrentTexts().AppTitle));
  ApplyTexts();
  if (formAbout_ != nullptr) formAbout_->ApplyTexts();
  if (formEdit_ != nullptr) formEdit_->ApplyTexts();
  FitStatusPanels();
  // In a Wayland session the status bar says so; ActivateLanguageLayout then returns false without
  // switching anything.
  if (!KeyboardLayoutSwitchable()) ShowHintText(CurrentOf(KeyboardTexts).LayoutSwitchNeedsX11);
  ActivateLanguageLayout(CurrentTexts().LangCode);
}

void TMainFormBook::ApplyTexts() {
  const TTextRecord& t = CurrentTexts();
  setWindowTitle(Q(t.AppTitle));
  SetActionTexts(ActExit, t.ActExitCaption, t.ActExitHint);
  SetActionTexts(ActUpperName, t.ActUpperNameCaption, t.ActUpperNameHint);
  SetActionTexts(ActInsert, t.ActInsertCaption, t.ActInsertHint);
  SetActionTexts(ActEdit, t.ActEditCaption, t.ActEditHint);
  SetActionTexts(ActDelete, t.ActDeleteCaption, t.ActDeleteHint);
  SetActionTexts(ActSort, t.ActSortCaption, t.ActSortHint);
  SetActionTexts(ActSearchStart, t.ActSearchStartCaption, t.ActSearchStartHint);
  SetActionTexts(ActSearchStop, t.ActSearchStopCaption, t.ActSearchStopHint);
  SetActionTexts(ActRusLang, t.ActRusLangCaption, t.ActRusLangHint);
  SetActionTexts(ActUkrLang, t.ActUkrLangCaption, t.ActUkrLangHint);
  SetActionTexts(ActEngLang, t.ActEngLangCaption, t.ActEngLangHint);
  SetActionTexts(ActAbout, t.ActAboutCaption, t.ActAboutHint);
  SetActionTexts(ActHelp, t.ActHelpCaption, t.ActHelpHint);
  SetActionTexts(ActExport, t.ActExportCaption, t.ActExportHint);
  SetActionTexts(ActImport, t.ActImportCaption, t.ActImportHint);
  SetActionTexts(ActPrint, t.ActPrintCaption, t.ActPrintHint);
  // The print settings are set only when a print manager exists.
  if (PrintManager != nullptr) {
    PrintManager->PageNoFormat = t.PageNoFormat;
    PrintManager->DateFormat = CurrentFormat();
    PrintManager->PrinterErrorText = t.PrinterError;
  }
  SetMenuTexts(MenuHelp, t.MenuHelpCaption, t.MenuHelpHint);
  SetMenuTexts(MenuFile, t.MenuFileCaption, t.MenuFileHint);
  SetMenuTexts(MenuLang, t.MenuLangCaption, t.MenuLangHint);
  // Gives the undo actions their texts in the new language.
  undoActions_->Update(mode_ == ModeBrowse);
  restoreCommand_->ApplyTexts();
  syncCommand_->ApplyTexts();
  const std::pair<TTableBook::TFieldNo, const std::string*> captions[] = {
      {TTableBook::FieldName, &t.ColName},
      {TTableBook::FieldHouse, &t.ColHouse},
      {TTableBook::FieldWork, &t.ColWork},
      {TTableBook::FieldBirth, &t.ColBirth}};
  // Captions are placed by field, so each one finds its column wherever it is.
  for (const auto& [field, caption] : captions)
    GridBook->SetColumnCaption(SectionOf(field), *caption);
  // Cells are painted again, since their shown form may depend on the language.
  GridBook->InvalidateData();
  // Shows the clock in the new language at once, not at the next tick.
  UpdateClock();
}

void TMainFormBook::ActAboutExecute() {
  if (formAbout_ == nullptr) return;
  CentreOver(*formAbout_, *this);
  formAbout_->exec();
}

// ---- colours ----

void TMainFormBook::TintDialogs() {
  for (QWidget* dialog : {static_cast<QWidget*>(formAbout_), static_cast<QWidget*>(formEdit_)}) {
    if (dialog == nullptr) continue;
    QPalette tinted = dialog->palette();
    // Both dialogs take the grid's stripe colour as their background; autofill makes that Window
    // colour actually paint.
    tinted.setColor(QPalette::Window, GridBook->StripeColor());
    dialog->setPalette(tinted);
    dialog->setAutoFillBackground(true);
  }
}

void TMainFormBook::SysColorChange() {
  GridBook->UpdateColors();
  StatusBar->update();
  GridBook->UpdateHeaderStyle();
  TintDialogs();
}

void TMainFormBook::changeEvent(QEvent* event) {
  // The window first handles the change itself; only then are the colours refreshed.
  QWidget::changeEvent(event);
  // The desktop's colours reach the window as a change of the palette it inherits.
  if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
    SysColorChange();
}
