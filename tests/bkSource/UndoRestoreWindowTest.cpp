// Undo, redo and the restore from a copy in the main window, driven by keys, in each language.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Tools/LocalDbCtrls/IntEdit.h"
#include "bkSource/BackupTexts.h"
#include "bkSource/InOut.h"
#include "bkSource/JobProgress.h"
#include "bkSource/RestoreForm.h"
#include "bkSource/UndoTexts.h"
#include "tests/bkSource/MainFormFixture.h"

namespace fs = std::filesystem;

namespace {

class UndoRestoreWindowTest : public MainFormFixture, public ::testing::WithParamInterface<int> {
protected:
  void CreateFormInLanguage() {
    CreateForm();
    form->resize(1200, 400);  // room for the whole status text
    form->SwitchLanguage(GetParam());
  }
  QAction* Action(const char* name) const { return form->findChild<QAction*>(name); }
  void Keys(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->GridBook, static_cast<Qt::Key>(key), modifiers);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    TTableBook& table = book->Table();
    for (int i = 0; i < table.RecordCount(); ++i)
      names.push_back(table.GetCellText(i, TTableBook::FieldName));
    return names;
  }
  static QString Q(const std::string& text) { return QString::fromStdString(text); }
  // Opens the window and imports a CSV file of those lines through its Import command.
  void ImportInNewForm(const std::string& lines) {
    const fs::path file = folder / "new.csv";
    std::ofstream(file, std::ios::binary) << lines;
    SetJobDialogs(
        {[&](const TFileRequest&) { return std::optional<std::string>(file.string()); },
         [](const std::string&, const std::string&, int, const std::string&, const std::string&,
            const std::string&, const std::string&) { return int(mrOk); }});
    CreateFormInLanguage();
    form->ActImport->trigger();
    SetJobDialogs({});
  }
};

using TNames = std::vector<std::string>;

TEST_P(UndoRestoreWindowTest, DeleteIsOfferedForUndoAndUndoneAndRedoneByKeys) {
  AddContacts({{"Anna", "", "", "", "14.02.1988", ""}, {"Boris", "", "", "", "", ""}});
  CreateFormInLanguage();
  const TUndoTexts& texts = UndoTexts[static_cast<std::size_t>(GetParam())];
  QAction* undo = Action("ActUndo");
  QAction* redo = Action("ActRedo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), Q(texts.UndoCaption));

  // Del on the contact added last, then Enter on the question: the status bar offers the undo.
  ASSERT_EQ(book->CurrentContact().Name, "Boris");
  ASSERT_TRUE(WithDialog([&] { Keys(Qt::Key_Delete); },
                         [] { QTest::keyClick(FormMessageBox(), Qt::Key_Return); }));
  EXPECT_EQ(Names(), TNames{"Anna"});
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return form->StatusPanelText(0) == Q(" " + texts.ContactDeleted); }));
  EXPECT_EQ(undo->text(), Q(texts.UndoCaption + " " + texts.KindNames[2]));

  Keys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), (TNames{"Anna", "Boris"}));
  EXPECT_EQ(form->GridBook->model()->rowCount(), 2);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), Q(texts.RedoCaption + " " + texts.KindNames[2]));
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Names(), TNames{"Anna"});
  Keys(Qt::Key_Z, Qt::ControlModifier);
  Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Names(), TNames{"Anna"});
  Keys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), (TNames{"Anna", "Boris"}));

  // An edit in the dialog, undone after the language changed: the birthday comes back whole.
  book->FindName("Anna");
  form->GridBook->RefreshData();
  ASSERT_TRUE(WithDialog([&] { Keys(Qt::Key_Return); },
                         [&] {
                           edit->EditName->setText("Anna Lee");
                           edit->TrySave();
                         }));
  EXPECT_EQ(undo->text(), Q(texts.UndoCaption + " " + texts.KindNames[1]));
  const std::string birth = book->CurrentContact().Birth;
  form->SwitchLanguage(GetParam() == LangEnglish ? LangRussian : LangEnglish);
  Keys(Qt::Key_Z, Qt::ControlModifier);
  form->SwitchLanguage(GetParam());
  EXPECT_EQ(Names(), (TNames{"Anna", "Boris"}));
  book->FindName("Anna");
  EXPECT_EQ(book->CurrentContact().Birth, birth);
}

// The import's contacts are one step: one Ctrl+Z takes them all back, one Ctrl+Y adds them again.
TEST_P(UndoRestoreWindowTest, AnImportIsUndoneAndRedoneAsOneStep) {
  AddContacts({{"Anna", "", "", "", "", ""}});
  ImportInNewForm("Dana;;;;;\r\nEmil;;;;;\r\nFedir;;;;;\r\n");
  const TUndoTexts& texts = UndoTexts[static_cast<std::size_t>(GetParam())];
  EXPECT_EQ(Names().size(), 4u);
  EXPECT_EQ(Action("ActUndo")->text(), Q(texts.UndoCaption + " " + texts.KindNames[3]));

  Keys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), TNames{"Anna"});
  EXPECT_EQ(form->GridBook->model()->rowCount(), 1);
  EXPECT_FALSE(Action("ActUndo")->isEnabled());
  Keys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Names(), (TNames{"Anna", "Dana", "Emil", "Fedir"}));
}

// Undoing a long import shows the window's progress in the language, and its Stop keeps the
// contacts not yet taken back as a step of their own: the next undo takes them, and the part
// undone can be redone. The dialog is made to show at once; a timer, which fires only while the
// undo lets events through, presses Stop when it sees it.
TEST_P(UndoRestoreWindowTest, ALongUndoShowsItsProgressAndStopLeavesTheRestForTheNextUndo) {
  constexpr int kImported = 3000;
  AddContacts({{"Anna", "", "", "", "", ""}});
  std::string lines;
  for (int n = 0; n < kImported; ++n) lines += "Contact " + std::to_string(n) + ";;;;;\r\n";
  ImportInNewForm(lines);
  ASSERT_EQ(Names().size(), 1u + kImported);
  // The window repaints during the undo the rows at the end, which the undo takes away first.
  form->GridBook->scrollToBottom();
  struct TShowAtOnce {
    TShowAtOnce() { TJobProgress::SetShowAfter(0); }
    ~TShowAtOnce() { TJobProgress::SetShowAfter(0.5); }
  } showAtOnce;

  std::optional<QString> title, label;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(widget);
      if (title || dialog == nullptr || dialog->objectName() != "JobProgress" ||
          !dialog->isVisible()) {
        continue;
      }
      title = dialog->windowTitle();
      label = dialog->labelText();
      dialog->findChild<QPushButton*>()->click();
    }
  });
  watcher.start();
  Action("ActUndo")->trigger();
  watcher.stop();

  const TUndoTexts& texts = UndoTexts[static_cast<std::size_t>(GetParam())];
  ASSERT_TRUE(title.has_value()) << "no progress dialog while the undo worked";
  EXPECT_EQ(*title, Q(texts.UndoCaption + " " + texts.KindNames[3]));
  const std::string& pattern = texts.ContactsOfTotal;
  EXPECT_TRUE(label->startsWith(Q(pattern.substr(0, pattern.find("%0:d")))))
      << label->toStdString();
  EXPECT_TRUE(label->endsWith(QString::number(kImported))) << label->toStdString();
  const int left = static_cast<int>(Names().size());
  EXPECT_GT(left, 1);
  EXPECT_LT(left, 1 + kImported);
  EXPECT_EQ(form->GridBook->model()->rowCount(), left);
  EXPECT_EQ(Action("ActUndo")->text(), Q(texts.UndoCaption + " " + texts.KindNames[3]));
  EXPECT_TRUE(Action("ActRedo")->isEnabled());

  Action("ActUndo")->trigger();
  EXPECT_EQ(Names(), TNames{"Anna"});
  Action("ActRedo")->trigger();
  EXPECT_EQ(Names().size(), static_cast<std::size_t>(left));
}

TEST_P(UndoRestoreWindowTest, RestoreFromACopyByKeys) {
  AddContacts({{"Anna", "", "", "", "", ""}});
  fs::create_directories(folder / "Hist");
  fs::copy_file(folder / "book.dat", folder / "Hist" / "2026-12-01.dat");
  std::ofstream(folder / "Hist" / "2026-12-05.dat") << "damaged";
  CreateFormInLanguage();
  AddContacts({{"Boris", "", "", "", "", ""}, {"Cleo", "", "", "", "", ""}});
  form->SetMode(TMainFormBook::ModeBrowse);  // as every command of the window ends
  const TBackupTexts& texts = BackupTexts[static_cast<std::size_t>(GetParam())];
  QAction* restore = Action("ActRestore");
  EXPECT_EQ(restore->text(), Q(texts.ActRestoreCaption));
  EXPECT_TRUE(Action("ActUndo")->isEnabled());

  // Esc changes nothing.
  ASSERT_TRUE(
      WithDialog([&] { restore->trigger(); },
                 [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); }));
  EXPECT_EQ(Names(), (TNames{"Anna", "Boris", "Cleo"}));

  // The damaged copy is listed first but cannot be chosen; Enter restores the one offered.
  ASSERT_TRUE(WithDialog(
      [&] { restore->trigger(); },
      [&] {
        auto* dialog = dynamic_cast<TFormRestore*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), Q(texts.RestoreTitle));
        ASSERT_EQ(dialog->ListCopies->count(), 2);
        EXPECT_EQ(dialog->ListCopies->item(0)->text(), Q("2026-12-05 — " + texts.Unreadable));
        EXPECT_FALSE(dialog->ListCopies->item(0)->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(dialog->ListCopies->item(1)->text(),
                  Q("2026-12-01 — " + texts.ContactCount + "1"));
        QTest::keyClick(dialog->ListCopies, Qt::Key_Up);
        EXPECT_EQ(dialog->ChosenName(), "2026-12-01");
        QTest::keyClick(dialog->ListCopies, Qt::Key_Return);
      }));
  EXPECT_EQ(Names(), TNames{"Anna"});
  EXPECT_EQ(form->GridBook->model()->rowCount(), 1);
  EXPECT_FALSE(Action("ActUndo")->isEnabled());

  // The list before is kept, and the status bar names it.
  std::string kept;
  for (const auto& entry : fs::directory_iterator(folder / "Hist")) {
    const std::string name = entry.path().stem().string();
    if (name.size() > 10) kept = name;
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(form->StatusPanelText(0), Q(" " + texts.Restored + "2026-12-01 — " +
                                        texts.ContactCount + "1" + texts.KeptAs + kept));
}

INSTANTIATE_TEST_SUITE_P(Languages, UndoRestoreWindowTest,
                         ::testing::Values(LangRussian, LangUkrainian, LangEnglish),
                         [](const ::testing::TestParamInfo<int>& language) {
                           return std::string(LanguageTags[language.param]);
                         });

}  // namespace
