// The main window as a user meets it on the offscreen platform: its actions and menu, the modes,
// typing to search, sorting, the contact dialogs, jobs, hints, languages and its stored layout.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <optional>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include "LocalDb/UErrors.h"
#include "Shared/Gradient.h"
#include "Tools/LocalDbCtrls/DateEdit.h"
#include "Tools/LocalDbCtrls/LocalDbEdit.h"
#include "Tools/LocalDbCtrls/PhoneEdit.h"
#include "bkSource/Contacts.h"
#include "bkSource/InOut.h"
#include "bkSource/KeyboardTexts.h"
#include "bkSource/StatusBar.h"
#include "bkSource/VCardProperty.h"
#include "tests/bkSource/MainFormFixture.h"

namespace {

using MainFormTest = MainFormFixture;

// All shortcuts are joined with '|'. For example, an action with Return and Enter gives
// "Return|Enter", and ActHelp's "|F1" means an empty first sequence followed by F1.
QString Shortcuts(const QAction* action) {
  QStringList keys;
  for (const QKeySequence& key : action->shortcuts()) keys << key.toString();
  return keys.join(QLatin1Char('|'));
}

// The contacts are in name order. Their birthdays differ in day, month and year; only Vera's year
// is 2001, and only Boris's phone contains "044 222". Later searches rely on both facts.
std::vector<TContactTexts> ThreeContacts() {
  return {{"Anna", "044 111", "", "", "14.02.1988", ""},
          {"Boris", "044 222", "", "", "03.11.1975", ""},
          {"Vera", "", "", "", "25.12.2001", ""}};
}

// The grid as the user sees it: the name cell of every row, the current row's in brackets.
std::vector<std::string> GridNames(const TDataGrid& grid) {
  std::vector<std::string> names;
  // Each model row's column-0 text is read, and the current row is bracketed. For example,
  // {"Anna", "[Boris]", "Vera"} means Boris is current.
  for (int row = 0; row < grid.model()->rowCount(); ++row) {
    const std::string name = grid.CellText(0, row);
    names.push_back(row == grid.Row() ? "[" + name + "]" : name);
  }
  return names;
}

std::vector<int> ColumnWidths(const TDataGrid& grid) {
  std::vector<int> widths;
  // ColWidth numbers columns from 1: ColWidth(1) is compared with NameWidth. The model and
  // CellText, by contrast, count the name column as 0.
  for (int col = 1; col <= 4; ++col) widths.push_back(grid.ColWidth(col));
  return widths;
}

}  // namespace

TEST_F(MainFormTest, EveryActionWithItsCategoryShortcutCaptionAndHint) {
  CreateForm();
  // The undo, redo, restore and sync actions have no member pointer here, so they are looked up by
  // object name.
  const auto named = [this](const char* name) { return form->findChild<QAction*>(name); };
  struct TRow {
    QAction* action;
    const char* category;
    const char* keys;
    const char* caption;
    const char* hint;
  };
  const TRow rows[] = {
      {form->ActExit, "File", "Esc", "Exit", "Exit the program"},
      {form->ActUpperName, "File", "", "Autocorrection", "Put the capital first letters in the names"},
      {form->ActInsert, "Operation", "Ins", "New", "Enter a new contact"},
      {form->ActEdit, "Operation", "Return|Enter", "Edit", "Change information about a contact"},
      {form->ActDelete, "Operation", "Del", "Delete", "Delete a contact"},
      {form->ActSort, "Operation", "F9", "Sort", "Sort by the active column"},
      {form->ActSearchStart, "Operation", "F3", "Search", "Start contact search"},
      {form->ActSearchStop, "Operation", "", "Stop searching", "Stop the searching of contact"},
      {form->ActRusLang, "Lang", "", "Russian", "Switch to Russian language"},
      {form->ActUkrLang, "Lang", "", "Ukrainian", "Switch to Ukrainian language"},
      {form->ActEngLang, "Lang", "", "English", "Switch to English language"},
      {form->ActAbout, "Help", "", "About...", "Show software information"},
      {form->ActHelp, "Help", "|F1", "Help", "Information on using the program"},
      {form->ActExport, "ExImRep", "", "Export", "Export of Vellumark to .csv file"},
      {form->ActImport, "ExImRep", "", "Import", "Import of Vellumark from .csv file"},
      {form->ActPrint, "ExImRep", "", "Print", "Print a Vellumark"},
      {named("ActUndo"), "Operation", "Ctrl+Z", "Undo", "Undo the last change of the contact list"},
      {named("ActRedo"), "Operation", "Ctrl+Shift+Z|Ctrl+Y", "Redo", "Redo the change undone last"},
      {named("ActRestore"), "ExImRep", "", "Restore…", "Restore the contact list from a backup copy"},
      {named("ActSync"), "ExImRep", "", "Synchronize…",
       "Synchronize the book with a contacts server (CardDAV)"},
  };
  // Each action's custom "Category" property, joined shortcuts, text and status tip are compared;
  // the object name labels any failure.
  for (const TRow& row : rows) {
    const QString name = row.action->objectName();
    EXPECT_EQ(row.action->property("Category").toString(), row.category) << name.toStdString();
    EXPECT_EQ(Shortcuts(row.action), row.keys) << name.toStdString();
    EXPECT_EQ(row.action->text(), row.caption) << name.toStdString();
    EXPECT_EQ(row.action->statusTip(), row.hint) << name.toStdString();
  }

  // The context menu, top to bottom.
  QStringList items;
  // Separators are written as "-", so the joined list also shows where the menu is divided.
  for (QAction* item : form->PopupMenu->actions())
    items << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(items.join(QLatin1Char(',')),
            "New,Edit,Delete,Sort,Search,Stop searching,Undo,Redo,-,Autocorrection,-,Help,Database,"
            "Language,-,Exit");
  EXPECT_EQ(form->MenuFile->actions(),
            (QList<QAction*>{form->ActExport, form->ActImport, form->ActPrint, named("ActRestore"),
                             named("ActSync")}));
  EXPECT_EQ(form->MenuHelp->actions(), (QList<QAction*>{form->ActHelp, form->ActAbout}));
  EXPECT_EQ(form->MenuLang->actions(),
            (QList<QAction*>{form->ActEngLang, form->ActRusLang, form->ActUkrLang}));
  EXPECT_EQ(form->MenuLang->menuAction()->statusTip(), "Language select");
}

TEST_F(MainFormTest, FirstStartIsCentredAtTheDesignedSizeWithTheDefaultColumns) {
  CreateForm();
  EXPECT_EQ(form->size(), QSize(352, 346));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The window is centred by subtracting half its size (176, 173) from the screen's centre. On a
  // 1024×768 screen that gives (336, 211).
  EXPECT_EQ(form->pos(), QPoint(screen.width() / 2 - 176, screen.height() / 2 - 173));
  // The designed widths survive the first show, although they are a little wider than the grid.
  QApplication::processEvents();
  // The four designed widths add up to 328.
  const std::vector<int> designed = {130, 66, 66, 66};
  EXPECT_EQ(ColumnWidths(*form->GridBook), designed);
  EXPECT_EQ(form->GridBook->Header()->model()->headerData(3, Qt::Horizontal).toString(), "Birthday");
  // Closing writes the column widths into the options, so the stored values must equal the
  // designed ones.
  form->close();
  EXPECT_EQ((std::vector<int>{ProgOptions->NameWidth(), ProgOptions->HouseWidth(),
                              ProgOptions->WorkWidth(), ProgOptions->BirthWidth()}),
            designed);
}

TEST_F(MainFormTest, ClosingStoresPlaceSizeAndWidthsWhichTheNextWindowRestores) {
  CreateForm();
  form->move(40, 30);
  form->resize(500, 400);
  QTest::keyClick(form.get(), Qt::Key_Escape);  // Esc closes in browse mode
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ProgOptions->Left(), 40);
  EXPECT_EQ(ProgOptions->Width(), 500);
  EXPECT_EQ(ProgOptions->Height(), 400);
  const int nameWidth = ProgOptions->NameWidth();
  // The 500-pixel window spreads the extra width over the columns, and the name column is stored
  // wider than its designed 130.
  EXPECT_GT(nameWidth, 130);  // the columns spread over the wider window

  CreateForm();
  EXPECT_EQ(form->pos(), QPoint(40, 30));
  EXPECT_EQ(form->size(), QSize(500, 400));
  EXPECT_EQ(form->GridBook->ColWidth(1), nameWidth);

  // A size below the minimum is no stored size.
  ProgOptions->SetWidth(339);
  CreateForm();
  // With a stored width of 339, the window falls back to the designed size, not the stored one.
  EXPECT_EQ(form->size(), QSize(352, 346));
}

TEST_F(MainFormTest, AnEmptyBookOffersOnlyWhatNeedsNoContact) {
  CreateForm();
  for (QAction* on : {form->ActInsert, form->ActExit, form->ActUpperName, form->ActEngLang,
                      form->ActHelp, form->ActAbout})
    EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
  for (QAction* off : {form->ActEdit, form->ActDelete, form->ActSort, form->ActSearchStart,
                       form->ActSearchStop})
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  // Enter, Del, F9 and F3 do nothing: no dialog, no question.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F9, Qt::Key_F3})
    EXPECT_FALSE(WithDialog([&] { QTest::keyClick(form->GridBook, key); },
                            [] { QApplication::activeModalWidget()->close(); }));
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
}

TEST_F(MainFormTest, InsertEditAndDeleteThroughTheDialogs) {
  CreateForm();
  // Ins: an empty dialog titled for a new contact; Save adds the contact.
  ASSERT_TRUE(WithDialog([&] { QTest::keyClick(form->GridBook, Qt::Key_Insert); }, [&] {
    // This runs inside the dialog's own event loop, so the form is still in adding mode.
    EXPECT_EQ(form->Mode(), TMainFormBook::ModeAdding);
    EXPECT_EQ(edit->windowTitle(), "Addition of new contact");
    EXPECT_TRUE(edit->EditName->text().isEmpty());
    // TintDialogs gave the dialog the grid's stripe colour as its background.
    EXPECT_EQ(edit->palette().color(QPalette::Window), form->GridBook->StripeColor());
    edit->EditName->setText("Olena");
    edit->EditHouse->setText("0441234567");
    edit->EditBirth->SetDateText("14.02.1988");
    // TrySave stores the contact and closes the dialog, which ends its loop and lets WithDialog
    // return.
    edit->TrySave();
  }));
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
  ASSERT_EQ(book->Table().RecordCount(), 1);
  EXPECT_EQ(book->CurrentContact().Birth, "14.02.1988");
  EXPECT_TRUE(form->ActEdit->isEnabled());

  // Enter: the dialog filled from the contact; Cancel changes nothing.
  ASSERT_TRUE(WithDialog([&] { QTest::keyClick(form.get(), Qt::Key_Return); }, [&] {
    EXPECT_EQ(edit->windowTitle(), "Viewing/editing of contact");
    EXPECT_EQ(edit->EditName->text(), "Olena");
    // The name is selected in full when the dialog opens, so typing replaces it.
    EXPECT_EQ(edit->EditName->selectedText(), "Olena");
    EXPECT_EQ(edit->EditBirth->DateText(), "14.02.1988");
    edit->EditName->setText("Changed");
    // Rejecting drops the edit, so the stored name stays as it was.
    edit->reject();
  }));
  EXPECT_EQ(book->CurrentContact().Name, "Olena");
  ProgOptions->SetUpperName(true);  // the name is corrected as the dialog is filled
  ASSERT_TRUE(WithDialog([&] { form->RunEditDialog(); }, [&] {
    EXPECT_EQ(edit->EditName->text(), "Olena");
    // With upper-case names on, saving "olena petrenko" stores "Olena Petrenko".
    edit->EditName->setText("olena petrenko");
    edit->Memo->setPlainText("note");
    edit->TrySave();
  }));
  EXPECT_EQ(book->CurrentContact().Name, "Olena Petrenko");
  EXPECT_EQ(book->CurrentContact().Note, "note");

  // Del: the question names the contact; No keeps it, Yes deletes it.
  const auto answer = [](bool yes, QString* question) {
    // The returned closure records the question text, then clicks Btn1 for yes and Btn2 for no.
    return [yes, question] {
      TFormMessageBox* box = FormMessageBox();
      ASSERT_NE(box, nullptr);
      *question = box->LbQuery->text();
      EXPECT_EQ(box->windowTitle(), "Remove contact");
      (yes ? box->Btn1 : box->Btn2)->click();
    };
  };
  QString question;
  ASSERT_TRUE(WithDialog([&] { QTest::keyClick(form.get(), Qt::Key_Delete); }, answer(false, &question)));
  // The question puts the contact's name on its own line after the title text.
  EXPECT_EQ(question, "Remove contact\nOlena Petrenko?");
  EXPECT_EQ(book->Table().RecordCount(), 1);
  ASSERT_TRUE(WithDialog([&] { QTest::keyClick(form.get(), Qt::Key_Delete); }, answer(true, &question)));
  EXPECT_EQ(book->Table().RecordCount(), 0);
  // Deleting the only contact disables Delete again.
  EXPECT_FALSE(form->ActDelete->isEnabled());

  // A contact without a name: the question line is followed directly by "?".
  AddContacts({{"", "044 1", "", "", "", ""}});
  ASSERT_TRUE(WithDialog([&] { form->RunDeleteQuestion(); }, answer(false, &question)));
  EXPECT_EQ(question, "Remove contact?");
}

// The edit dialog lists what the contact was imported with; saving an edit keeps it, and a new
// contact's dialog lists nothing.
TEST_F(MainFormTest, TheEditDialogShowsTheContactsOtherDetailsAndAnEditKeepsThem) {
  TContactExtras extras;
  // One EMAIL property from a vCard content line is attached when the contact is inserted.
  extras.Properties.push_back(VCardParseContentLine("EMAIL:maya@example.org"));
  book->InsertContact({"Maya", "", "", "", "", ""}, extras);
  CreateForm();
  ASSERT_TRUE(WithDialog([&] { form->RunEditDialog(); },
                         [&] {
                           ASSERT_EQ(edit->ListOther->topLevelItemCount(), 1);
                           EXPECT_EQ(edit->ListOther->topLevelItem(0)->text(1), "maya@example.org");
                           edit->EditName->setText("Maya Hart");
                           edit->TrySave();
                         }));
  EXPECT_EQ(book->CurrentContact().Name, "Maya Hart");
  // The stored extras still compare equal to the ones inserted, although the name was saved
  // through the dialog.
  EXPECT_EQ(*book->Extras().Find(book->CurrentKey()), extras);
  ASSERT_TRUE(WithDialog([&] { form->RunInsertDialog(); },
                         [&] {
                           EXPECT_EQ(edit->ListOther->topLevelItemCount(), 0);
                           // The list of other details is hidden when the dialog is for a new
                           // contact.
                           EXPECT_FALSE(edit->ListOther->isVisible());
                           edit->reject();
                         }));
}

// Every command that changes the book leaves the grid showing the book: its rows in order and the
// changed contact (or the one after a deleted one) current.
TEST_F(MainFormTest, TheGridShowsTheBookAfterEveryCommand) {
  AddContacts(ThreeContacts());
  CreateForm();
  const std::filesystem::path csv = folder / "one.csv";
  // One CRLF-ended line with six ';'-separated fields, only the name and home phone filled.
  std::ofstream(csv, std::ios::binary) << "Galyna;044 333;;;;\r\n";
  // The job dialogs are replaced: the file request always returns the CSV path and every question
  // answers mrOk. This way the import runs without any modal dialog.
  SetJobDialogs({[&](const TFileRequest&) { return std::optional<std::string>(csv.string()); },
                 [](const std::string&, const std::string&, int, const std::string&,
                    const std::string&, const std::string&, const std::string&) {
                   return static_cast<int>(mrOk);
                 }});
  const auto save = [&](const TContactTexts& contact) {
    // The contact is captured by value so that each step keeps its own. SetContact fills the
    // dialog and TrySave stores it.
    return [&, contact] {
      edit->SetContact(contact);
      edit->TrySave();
    };
  };
  const auto deleteYes = [] { FormMessageBox()->Btn1->click(); };
  const struct {
    const char* command;
    std::function<void()> run;
    std::function<void()> answer;
    std::vector<std::string> names;
  } steps[] = {
      {"insert", [&] { form->RunInsertDialog(); }, save({"Dmytro", "", "", "", "", ""}),
       {"Anna", "Boris", "[Dmytro]", "Vera"}},
      {"edit", [&] { form->RunEditDialog(); }, save({"Zoya", "", "", "", "", ""}),
       {"Anna", "Boris", "Vera", "[Zoya]"}},
      {"delete", [&] { form->RunDeleteQuestion(); }, deleteYes, {"Anna", "Boris", "[Vera]"}},
      {"import", [&] { form->ActImport->trigger(); }, nullptr,
       {"Anna", "Boris", "[Galyna]", "Vera"}},
  };
  // Each step runs through WithDialog when it has an answer. Import has none, because its dialogs
  // are stubbed, so it runs directly. After every step the grid must match the expected rows.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    if (step.answer)
      ASSERT_TRUE(WithDialog(step.run, step.answer));
    else
      step.run();
    EXPECT_EQ(GridNames(*form->GridBook), step.names);
  }
  // The stubbed job dialogs are cleared so that later tests get the normal ones.
  SetJobDialogs({});
}

TEST_F(MainFormTest, AFirstNameThatNeedsUnicodeIsSavedWholeAndTheUserIsToldOnce) {
  CreateForm();
  int notices = 0;
  QString notice;
  // Answers every message box shown from here on, counting them.
  QTimer answering;
  // Every 10 ms the handler looks for a visible message box, counts it, keeps its text and clicks
  // Btn1. This runs beside WithDialog's own one-shot timer, which drives the edit dialog.
  QObject::connect(&answering, &QTimer::timeout, [&] {
    TFormMessageBox* box = FormMessageBox();
    if (box == nullptr || !box->isVisible()) return;
    ++notices;
    notice = box->LbQuery->text();
    box->Btn1->click();
  });
  answering.start(10);
  // Both names need characters outside Latin-1, one of them an emoji outside the Basic
  // Multilingual Plane.
  for (const char* name : {"Zoë Łukasz 王", "Müller 😀"}) {
    ASSERT_TRUE(WithDialog([&] { form->RunInsertDialog(); },
                           [&] {
                             edit->EditName->setText(QString::fromUtf8(name));
                             edit->TrySave();
                           }));
    EXPECT_EQ(book->CurrentContact().Name, name);
    // The raw table cell is checked as well as the contact read back, so the saved text itself
    // holds the whole name.
    EXPECT_EQ(book->Table().GetCellText(book->Table().RecNo(), TTableBook::FieldName), name);
  }
  EXPECT_TRUE(book->IsUnicode());
  // The second name also needs Unicode, yet only one notice appears: the book is already Unicode
  // by then.
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(notice.contains("Unicode")) << notice.toStdString();
}

TEST_F(MainFormTest, TypingSearchesOnlyWithTheKeysTheColumnTakes) {
  AddContacts(ThreeContacts());
  CreateForm();
  TDataGrid& grid = *form->GridBook;
  grid.setCurrentIndex(grid.model()->index(0, 1));  // home telephone
  // The home-telephone column takes no letters, so 'a' is swallowed and search does not start.
  QTest::keyClick(&grid, 'a');
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
  EXPECT_FALSE(grid.SearchMode());
  QTest::keyClick(&grid, '0');
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeSearching);
  EXPECT_EQ(form->StatusPanelText(0), " Search contact  \"0\"");
  EXPECT_FALSE(form->ActSearchStart->isVisible());
  EXPECT_TRUE(form->ActSearchStop->isVisible());
  EXPECT_EQ(Shortcuts(form->ActSearchStop), "Esc");
  EXPECT_EQ(Shortcuts(form->ActExit), "");
  QTest::keyClicks(&grid, "4422");
  // The typed text is now "04422", which only Boris's "044 222" matches.
  EXPECT_EQ(book->CurrentContact().Name, "Boris");
  EXPECT_EQ(grid.SearchText(), "04-42-2");  // the book rewrote it to the shown number

  // Esc ends the search, not the program; a second Esc closes.
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->ActSearchStart->isVisible());

  struct TKeys {
    int column;
    const char* passes;
    const char* swallowed;
  };
  // Columns here are 1-based and are converted to model indexes with keys.column - 1.
  // FilterSearchKey takes the key by reference: it leaves a key it accepts unchanged and nulls one
  // it swallows. The name column passes everything, even Cyrillic. The birthday column takes
  // digits, backspace and the separators ",-./", but not a space or "+".
  for (const TKeys& keys : {TKeys{1, "a1+-./ Я", ""}, TKeys{2, "\b +-0123456789", "a.,/Я"},
                            TKeys{3, "\b +-9", "x.*"}, TKeys{4, "\b,-./0123456789", "a +x"}}) {
    grid.setCurrentIndex(grid.model()->index(0, keys.column - 1));
    for (QChar c : QString::fromUtf8(keys.passes)) {
      QChar key = c;
      form->FilterSearchKey(key);
      EXPECT_EQ(key, c) << keys.column << " " << QString(c).toStdString();
    }
    for (QChar c : QString::fromUtf8(keys.swallowed)) {
      QChar key = c;
      form->FilterSearchKey(key);
      EXPECT_TRUE(key.isNull()) << keys.column << " " << QString(c).toStdString();
    }
  }
}

TEST_F(MainFormTest, SortingTheBirthdayColumnCyclesDayMonthYear) {
  AddContacts(ThreeContacts());
  CreateForm();
  TDataGrid& grid = *form->GridBook;
  const auto caption = [&] { return grid.GetColumnCaption(3); };
  grid.setCurrentIndex(grid.model()->index(0, 3));
  const char* expected[][2] = {{"IndBirthDay", "Birthday (d)"},
                               {"IndBirthMonth", "Birthday (m)"},
                               {"IndBirthYear", "Birthday (y)"},
                               {"IndBirthDay", "Birthday (d)"}};
  // Each F9 on the birthday column moves to the next index, from day to month to year and back to
  // day, and the caption's suffix follows.
  for (const auto& [index, text] : expected) {
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_EQ(book->Table().IndexName(), index);
    EXPECT_EQ(caption(), text);
  }
  // Another column drops the suffix; coming back starts with the day again.
  grid.setCurrentIndex(grid.model()->index(0, 0));
  // F9 on the name column sorts by name and takes the suffix off the birthday caption.
  QTest::keyClick(&grid, Qt::Key_F9);
  EXPECT_EQ(book->Table().IndexName(), "IndName");
  EXPECT_EQ(caption(), "Birthday");
  grid.setCurrentIndex(grid.model()->index(0, 3));
  QTest::keyClick(&grid, Qt::Key_F9);
  EXPECT_EQ(caption(), "Birthday (d)");
  // A birthday search shows the order it chose.
  QTest::keyClicks(&grid, "..2001");
  EXPECT_EQ(book->CurrentContact().Name, "Vera");
  EXPECT_EQ(caption(), "Birthday (y)");
}

TEST_F(MainFormTest, DoubleClickEditsOnlyOnADataCell) {
  AddContacts(ThreeContacts());
  CreateForm();
  TDataGrid& grid = *form->GridBook;
  const auto doubleClick = [&](QWidget* widget, QPoint at) {
    return WithDialog(
        [&] {
          QTest::mousePress(widget, Qt::LeftButton, {}, at);
          QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
          // A press and release come before the double click, as a real mouse sends them.
          QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        },
        [&] { edit->reject(); });
  };
  // The viewports of both headers open no dialog, while the same point in the cells opens the edit
  // dialog for the first row.
  EXPECT_FALSE(doubleClick(grid.horizontalHeader()->viewport(), {20, 5}));
  EXPECT_FALSE(doubleClick(grid.verticalHeader()->viewport(), {3, 5}));
  EXPECT_TRUE(doubleClick(grid.viewport(), {20, 5}));
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
}

TEST_F(MainFormTest, AJobRunsBusyAndTheWindowRecoversEvenFromAFailure) {
  AddContacts(ThreeContacts());
  CreateForm();
  struct TProbe {
    TMainFormBook& form;
    bool fail;
    explicit TProbe(TMainFormBook& f, bool failing) : form(f), fail(failing) {}
    // Execute runs inside RunJob, so it checks the busy state from within: busy mode, a disabled
    // grid and actions, and a wait cursor.
    void Execute() {
      EXPECT_EQ(form.Mode(), TMainFormBook::ModeBusy);
      EXPECT_FALSE(form.GridBook->isEnabled());
      EXPECT_FALSE(form.ActInsert->isEnabled());
      EXPECT_FALSE(form.ActEdit->isEnabled());
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      if (fail) throw EGeneral("job failed");
    }
  };
  form->RunJob<TProbe>(*form, false);
  // The exception escapes RunJob, yet the mode, the enabled controls, the empty override-cursor
  // stack and the grid's focus are all back afterwards.
  EXPECT_THROW(form->RunJob<TProbe>(*form, true), EGeneral);
  EXPECT_EQ(form->Mode(), TMainFormBook::ModeBrowse);
  EXPECT_TRUE(form->GridBook->isEnabled());
  EXPECT_TRUE(form->ActEdit->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(form->GridBook->hasFocus());
}

// The busy pointer is for the job's work only: its file dialog and its questions wait for the
// user with the normal pointer, and the busy pointer comes back when they close.
TEST_F(MainFormTest, AJobsDialogsWaitForTheUserWithTheNormalPointer) {
  AddContacts(ThreeContacts());
  CreateForm();
  const auto pointerShape = [] {
    // No override cursor counts as the arrow, so the checks compare shapes either way.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
  };
  for (QAction* job : {form->ActExport, form->ActImport}) {
    Qt::CursorShape inDialog = Qt::WaitCursor;
    QString dialogName;
    EXPECT_TRUE(WithDialog([&] { job->trigger(); }, [&] {
      inDialog = pointerShape();
      QWidget* dialog = QApplication::activeModalWidget();
      dialogName = dialog->objectName();
      // Rejecting the file dialog ends the job without a file.
      static_cast<QDialog*>(dialog)->reject();
    }));
    EXPECT_EQ(dialogName, job == form->ActExport ? "SaveDialog" : "OpenDialog");
    EXPECT_EQ(inDialog, Qt::ArrowCursor) << dialogName.toStdString();
  }
  struct TAskingJob {
    Qt::CursorShape& after;
    void Execute() {
      ShowMessageBox("Go on?", "Job", 33, "Yes", "", "No", "");
      // This reads the cursor after the box has closed, still inside the job.
      after = QApplication::overrideCursor()->shape();
    }
  };
  Qt::CursorShape inBox = Qt::WaitCursor, afterBox = Qt::ArrowCursor;
  EXPECT_TRUE(WithDialog([&] { form->RunJob<TAskingJob>(afterBox); }, [&] {
    inBox = pointerShape();
    FormMessageBox()->Btn1->click();
  }));
  EXPECT_EQ(inBox, Qt::ArrowCursor);
  // The wait cursor is back for the rest of the job, and no override is left once the job ends.
  EXPECT_EQ(afterBox, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, HintsStayThreeSecondsAndImproperDateCannotBeCovered) {
  CreateForm();
  form->ShowHintText("Enter a new contact");
  EXPECT_EQ(form->StatusPanelText(0), " Enter a new contact");
  // A hint stays 3000 ms; a new one restarts the same timer.
  EXPECT_EQ(form->HintTimer->interval(), 3000);
  EXPECT_TRUE(form->HintTimer->isActive());
  // Menu items reach the window as status tips.
  form->ActDelete->showStatusText();  // what a menu does for the item under the mouse
  EXPECT_EQ(form->StatusPanelText(0), " Delete a contact");

  edit->OnHint("Improper date");  // what the edit dialog sends when it refuses a date
  EXPECT_TRUE(form->HintLocked());
  form->ShowHintText("Enter a new contact");
  // The locked "Improper date" hint keeps the panel, so a normal hint shown meanwhile is dropped.
  EXPECT_EQ(form->StatusPanelText(0), " Improper date");
  QElapsedTimer shown;
  shown.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->StatusPanelText(0).isEmpty(); }, 4000));
  // At least 2900 ms passes before the panel clears. This allows for timer slack around the 3000
  // ms interval, and the 4000 ms wait bounds it.
  EXPECT_GE(shown.elapsed(), 2900);
  EXPECT_FALSE(form->HintLocked());
  form->ShowHintText("Enter a new contact");
  EXPECT_EQ(form->StatusPanelText(0), " Enter a new contact");

  // A text too wide for its panel ends in "...".
  form->SetStatusText(std::string(300, 'w'));
  // Three hundred "w" characters cannot fit, so the text is cut and ends in "...". What remains
  // must be narrower than the panel.
  EXPECT_TRUE(form->StatusPanelText(0).endsWith("..."));
  EXPECT_LT(form->StatusBar->fontMetrics().horizontalAdvance(form->StatusPanelText(0)),
            form->StatusPanelWidth(0));
}

TEST_F(MainFormTest, LanguagesRecaptionEverythingAtRunTime) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  CreateForm();
  ASSERT_TRUE(form->ActUkrLang->isEnabled());
  AddContacts(ThreeContacts());
  form->ActUkrLang->trigger();
  // Stored language 1 is Ukrainian; 2 is English.
  EXPECT_EQ(ProgOptions->ProgLang(), 1);
  EXPECT_TRUE(form->ActUkrLang->isChecked());
  EXPECT_FALSE(form->ActEngLang->isChecked());
  EXPECT_EQ(form->ActInsert->text().toStdString(), TextUkr().ActInsertCaption);
  EXPECT_EQ(form->MenuLang->title().toStdString(), TextUkr().MenuLangCaption);
  EXPECT_EQ(form->GridBook->GetColumnCaption(0), TextUkr().ColName);
  EXPECT_EQ(about->windowTitle().toStdString(), TextUkr().AboutCaption);
  EXPECT_EQ(edit->BtnSave->text().toStdString(), TextUkr().BtnSaveCaption);
  // The clock names the month in the genitive, as the language's long date does.
  const QString clockDate = form->StatusPanelText(1).section(QLatin1Char(','), 0, 0);
  EXPECT_EQ(clockDate, QString::fromStdString(FormatDateTimeLong(Now())).section(QLatin1Char(','), 0, 0));
  // Four lowercase Cyrillic letters in a row show the month is written out in words.
  EXPECT_TRUE(clockDate.contains(QRegularExpression(QStringLiteral("[а-яі]{4}"))));
  // Qt's own texts follow, through its catalogue.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Скасувати");

  form->ActRusLang->trigger();
  EXPECT_EQ(form->ActExit->text().toStdString(), TextRus().ActExitCaption);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
  form->ActEngLang->trigger();
  EXPECT_EQ(form->ActExit->text(), "Exit");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(ProgOptions->ProgLang(), 2);
  // The form is destroyed so that the next one checks the locale again when it is built.
  form.reset();

  // Where the locale cannot show Cyrillic, only English is offered.
  ::setenv("LC_ALL", "C", 1);
  CreateForm();
  EXPECT_FALSE(form->ActRusLang->isEnabled());
  EXPECT_FALSE(form->ActUkrLang->isEnabled());
  EXPECT_TRUE(form->ActEngLang->isEnabled());
  ::unsetenv("LC_ALL");
}

// In a Wayland session the compositor owns the keyboard layout: the language switch says so
// instead of switching nothing silently.
TEST_F(MainFormTest, InAWaylandSessionTheLanguageSwitchSaysTheLayoutIsX11Only) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_SESSION_TYPE");
  CreateForm();
  form->ActUkrLang->trigger();
  // With neither Wayland variable set, switching language leaves the status panel empty.
  EXPECT_EQ(form->StatusPanelText(0), "") << "an X11 session switches without a word";
  form.reset();

  ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  CreateForm();
  form->ActRusLang->trigger();
  // With WAYLAND_DISPLAY set, the panel shows the Russian text for a switch that needs X11, after
  // the leading space every panel text gets.
  EXPECT_EQ(form->StatusPanelText(0).toStdString(),
            std::string(" ") + KeyboardTexts[LangRussian].LayoutSwitchNeedsX11);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("LC_ALL");
}

TEST_F(MainFormTest, HelpOpensTheLanguagesHelpPage) {
  std::vector<std::string> opened;
  // The opener records each target instead of opening it. It is reset before the check so that no
  // later test calls a lambda bound to this test's vector.
  SetShellOpenerForTests([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  CreateForm();
  QTest::keyClick(form.get(), Qt::Key_F1);
  SetShellOpenerForTests({});
  // F1 opens exactly one target: the English help address, since English is the current language.
  EXPECT_EQ(opened, std::vector<std::string>{TextEng().HelpAddress});
}

TEST_F(MainFormTest, APaletteChangeRetintsTheGridAndTheDialogs) {
  CreateForm();
  const QPalette original = QApplication::palette();
  QPalette changed = original;
  changed.setColor(QPalette::Highlight, QColor(200, 0, 0));
  QApplication::setPalette(changed);
  // Processing events delivers the palette change, so the grid and dialogs retint before the
  // colours are read.
  QCoreApplication::processEvents();
  const QColor stripe = form->GridBook->StripeColor();
  // The stripe follows the new highlight through HighlightTint, and both dialogs take the stripe
  // as their background.
  EXPECT_EQ(stripe, HighlightTint());
  EXPECT_EQ(about->palette().color(QPalette::Window), stripe);
  EXPECT_EQ(edit->palette().color(QPalette::Window), stripe);
  // The original palette is put back so that later tests start from the usual colours.
  QApplication::setPalette(original);
}
