// The contact edit dialog as a user meets it: the name corrected while typing, Save refusing an
// improper birthday, the keys that save and cancel, the tab order, the length limits, and its
// texts in each language fitting their places.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tools/LocalDbCtrls/DateEdit.h"
#include "Tools/LocalDbCtrls/IntEdit.h"
#include "Tools/LocalDbCtrls/PhoneEdit.h"
#include "bkSource/EditForm.h"
#include "bkSource/Options.h"
#include "bkSource/TextIntface.h"
#include "bkSource/VCardProperty.h"
#include "tests/QtTestApp.h"
#include "tests/TempFolder.h"

namespace {

class EditFormTest : public ::testing::Test {
protected:
  EditFormTest() {
    TestApplication();
    SelectLanguage(2);
    std::ofstream(folder / CfgFileName).flush();
    CreateProgOptions(folder.string());
    form = std::make_unique<TFormEdit>();
    form->OnHint = [this](const std::string& hint) { hints.push_back(hint); };
    form->show();
    QApplication::setActiveWindow(form.get());
    form->EditName->setFocus(Qt::TabFocusReason);
  }
  ~EditFormTest() override {
    form.reset();
    FreeProgOptions();
    SelectLanguage(2);
  }

  // Declared first, so the folder goes after everything in it.
  TTempFolder tempFolder{"vellumark-edit"};
  std::filesystem::path folder = tempFolder.Path();
  std::unique_ptr<TFormEdit> form;
  std::vector<std::string> hints;
};

TEST_F(EditFormTest, NameIsCapitalisedWhileTypingWithTheCaretInPlace) {
  ProgOptions->SetUpperName(true);
  QTest::keyClicks(form->EditName, "sokolov-petrov oleg");
  EXPECT_EQ(form->EditName->text(), QStringLiteral("Sokolov-Petrov Oleg"));
  // Typing inside the name keeps the caret where the user typed.
  form->EditName->setCursorPosition(8);
  QTest::keyClicks(form->EditName, "x");
  EXPECT_EQ(form->EditName->text(), QStringLiteral("Sokolov-Xpetrov Oleg"));
  EXPECT_EQ(form->EditName->cursorPosition(), 9);
  // Loading a name corrects it as well, in any script.
  form->EditName->setText("McDONALD");
  EXPECT_EQ(form->EditName->text(), QStringLiteral("Mcdonald"));
  form->EditName->setText(QStringLiteral("іванова о.п."));
  EXPECT_EQ(form->EditName->text(), QStringLiteral("Іванова О.П."));
}

TEST_F(EditFormTest, WithoutAutocorrectionTheNameStaysAsTyped) {
  ProgOptions->SetUpperName(false);
  QTest::keyClicks(form->EditName, "sokolov-petrov McDONALD");
  EXPECT_EQ(form->EditName->text(), QStringLiteral("sokolov-petrov McDONALD"));
}

// The dialog takes one contact and gives it back as the user left it: every field in its place,
// the name corrected on the way in, and an empty contact clears what the last one left.
TEST_F(EditFormTest, AContactGoesInAndComesBackWhole) {
  ProgOptions->SetUpperName(true);
  form->SetContact({"olena petrenko", "044 111", "044 222", "050 333", "14.02.1988", "a\r\nb"});
  EXPECT_EQ(form->EditName->selectedText(), QStringLiteral("Olena Petrenko"));
  const TContactTexts back = form->Contact();
  const std::vector<std::string> fields = {back.Name,   back.House, back.Work,
                                           back.Mobile, back.Birth, back.Note};
  EXPECT_EQ(fields, (std::vector<std::string>{"Olena Petrenko", "044 111", "044 222", "050 333",
                                              "14.02.1988", "a\r\nb"}));

  form->SetContact({});
  const TContactTexts empty = form->Contact();
  EXPECT_EQ(empty.Name + empty.House + empty.Work + empty.Mobile + empty.Birth + empty.Note, "");
}

TEST_F(EditFormTest, SaveRefusesAnImproperBirthday) {
  form->EditBirth->SetDateText("31.02.1990");
  QTest::mouseClick(form->BtnSave, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), form->EditBirth);
  EXPECT_EQ(form->EditBirth->selectedText(), QStringLiteral("31.02.1990"));
  EXPECT_EQ(hints, std::vector<std::string>{"Improper date"});
  form->EditBirth->SetDateText("");
  QTest::mouseClick(form->BtnSave, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

// A birthday without a year is given only with "Year unknown" checked: day and month typed alone
// stay an improper date, as they always were, and never become one without a year.
TEST_F(EditFormTest, ABirthdayWithoutAYearIsGivenOnlyWithYearUnknownChecked) {
  form->EditBirth->setFocus();
  QTest::keyClicks(form->EditBirth, "15.04");
  QTest::mouseClick(form->BtnSave, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(hints, std::vector<std::string>{"Improper date"});

  form->CbNoYear->setFocus();
  QTest::keyClick(form->CbNoYear, Qt::Key_Space);
  EXPECT_EQ(form->EditBirth->text(), QStringLiteral("15.04.----"));
  EXPECT_EQ(form->Contact().Birth, "15.04.----");
  QTest::mouseClick(form->BtnSave, Qt::LeftButton);
  EXPECT_EQ(form->result(), QDialog::Accepted);

  // Unchecked again, the year is to be typed.
  form->CbNoYear->setChecked(false);
  EXPECT_EQ(form->EditBirth->text(), QStringLiteral("15.04.____"));
  EXPECT_FALSE(form->EditBirth->DateIsValid());

  // A contact brings its own state; an empty one leaves the box unchecked.
  form->SetContact({"A", "", "", "", "29.02.----", ""});
  EXPECT_TRUE(form->CbNoYear->isChecked());
  EXPECT_EQ(form->Contact().Birth, "29.02.----");
  form->SetContact({});
  EXPECT_FALSE(form->CbNoYear->isChecked());
  EXPECT_EQ(form->EditBirth->text(), QStringLiteral("__.__.____"));
}

TEST_F(EditFormTest, KeysThatSaveAndCancel) {
  // Enter in a single-line field saves.
  QTest::keyClick(form->EditHouse, Qt::Key_Return);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // Enter in the note starts a new line; Ctrl+S saves from it; Escape in it cancels.
  form->show();
  QApplication::setActiveWindow(form.get());
  form->Memo->setFocus();
  QTest::keyClicks(form->Memo, "a");
  QTest::keyClick(form->Memo, Qt::Key_Return);
  QTest::keyClicks(form->Memo, "b");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Memo->toPlainText(), QStringLiteral("a\nb"));
  form->setResult(0);
  QTest::keySequence(form->Memo, QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(form->result(), QDialog::Accepted);
  form->show();
  QApplication::setActiveWindow(form.get());
  form->Memo->setFocus();
  QTest::keyClick(form->Memo, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(EditFormTest, LineBreaksOfTheNoteAreStoredAsCrLfHoweverTheyArrive) {
  form->Memo->setFocus();
  QTest::keyClicks(form->Memo, "line one");
  QTest::keyClick(form->Memo, Qt::Key_Return);
  QTest::keyClicks(form->Memo, "line two");
  EXPECT_EQ(form->NoteText(), "line one\r\nline two");

  form->Memo->clear();
  QApplication::clipboard()->setText("unix\nold mac\rwindows\r\nend");
  QTest::keySequence(form->Memo, QKeySequence::Paste);
  EXPECT_EQ(form->NoteText(), "unix\r\nold mac\r\nwindows\r\nend");

  // A stored note comes back as it was.
  form->Memo->setPlainText("a\r\nb");
  EXPECT_EQ(form->NoteText(), "a\r\nb");

  // Each line break takes two of the note's characters: one place left holds no line break.
  form->Memo->clear();
  QTest::keyClicks(form->Memo, QString(TFormEdit::NoteMaxLength - 1, QLatin1Char('m')));
  QTest::keyClick(form->Memo, Qt::Key_Return);
  QTest::keyClicks(form->Memo, "x");
  EXPECT_EQ(form->NoteText(), std::string(TFormEdit::NoteMaxLength - 1, 'm') + "x");
  form->Memo->clear();
  QTest::keyClicks(form->Memo, QString(TFormEdit::NoteMaxLength - 2, QLatin1Char('m')));
  QTest::keyClick(form->Memo, Qt::Key_Return);
  EXPECT_EQ(form->NoteText(), std::string(TFormEdit::NoteMaxLength - 2, 'm') + "\r\n");
}

TEST_F(EditFormTest, TabOrderAndLengthLimits) {
  const std::vector<QWidget*> expected = {form->EditHouse, form->EditWork,  form->EditMobile,
                                          form->EditBirth, form->CbNoYear,  form->Memo,
                                          form->BtnSave,   form->BtnCancel, form->EditName};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  QTest::keyClicks(form->EditName, QString(40, QLatin1Char('n')));
  EXPECT_EQ(form->EditName->text().size(), TFormEdit::NameMaxLength);
  form->Memo->setFocus();
  QTest::keyClicks(form->Memo, QString(260, QLatin1Char('m')));
  EXPECT_EQ(form->Memo->toPlainText().size(), TFormEdit::NoteMaxLength);
}

TEST_F(EditFormTest, TextsOfEveryScriptArriveWholeAndLimitsCountCharacters) {
  ProgOptions->SetUpperName(false);
  const auto paste = [&](QWidget* edit, const QString& text) {
    edit->setFocus();
    QApplication::clipboard()->setText(text);
    form->ActEditPaste->trigger();
  };
  for (const char* text : {"Zoë Ångström", "Łukasz Żółć", "Müller straße", "王小明", "Ann 😀",
                           "مريم", "Jose\u0301 Noe\u0308l"}) {
    SCOPED_TRACE(text);
    form->EditName->clear();
    form->Memo->clear();
    paste(form->EditName, QString::fromUtf8(text));
    paste(form->Memo, QString::fromUtf8(text));
    EXPECT_EQ(form->EditName->text().toStdString(), text);
    EXPECT_EQ(form->NoteText(), text);
  }
  // Characters outside the basic plane are two UTF-16 units each and count one.
  form->EditName->clear();
  form->Memo->clear();
  paste(form->EditName, QString::fromUtf8("😀").repeated(40));
  paste(form->Memo, QString::fromUtf8("😀").repeated(260));
  EXPECT_EQ(form->EditName->text(), QString::fromUtf8("😀").repeated(TFormEdit::NameMaxLength));
  EXPECT_EQ(form->Memo->toPlainText(), QString::fromUtf8("😀").repeated(TFormEdit::NoteMaxLength));
}

TEST_F(EditFormTest, EditingKeysOfTheDialog) {
  QTest::keyClicks(form->EditName, "Oleg");
  QTest::keyClick(form->EditName, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(form->EditName->text(), QString());
  QTest::keyClicks(form->EditName, "Oleg");
  QTest::keyClick(form->EditName, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->EditName->selectedText(), QStringLiteral("Oleg"));
  // The menu's paste goes through the edit's filter.
  form->EditWork->setFocus();
  QApplication::clipboard()->setText("(044) 12.34");
  form->ActEditPaste->trigger();
  EXPECT_EQ(form->EditWork->text(), QStringLiteral("044 1234"));
}

TEST_F(EditFormTest, TextsOfEachLanguageFitTheirPlaces) {
  for (int language : {0, 1, 2}) {
    SelectLanguage(language);
    form->ApplyTexts();
    EXPECT_EQ(form->LbNote->text().toStdString(), CurrentTexts().LbNoteCaption);
    EXPECT_EQ(form->ActEditPaste->text().toStdString(), CurrentTexts().ActEditPasteCaption);
    // Every label shows whole, left of its neighbour, above its edit.
    for (QLabel* label : {form->LbName, form->LbHouse, form->LbWork, form->LbMobile,
                          form->LbBirth, form->LbNote}) {
      EXPECT_GE(label->width(), label->sizeHint().width());
      EXPECT_LE(label->geometry().right(), form->width());
    }
    EXPECT_LT(form->LbHouse->geometry().right(), form->LbWork->x()) << language;
    EXPECT_LT(form->LbMobile->geometry().right(), form->LbBirth->x()) << language;
    EXPECT_LT(form->LbName->geometry().bottom(), form->EditName->y());
    // The year box shows whole between the birthday and the note, right of the note's label.
    EXPECT_GE(form->CbNoYear->width(), form->CbNoYear->sizeHint().width()) << language;
    EXPECT_GE(form->CbNoYear->height(), form->CbNoYear->sizeHint().height()) << language;
    EXPECT_LE(form->CbNoYear->geometry().right(), form->width());
    EXPECT_GT(form->CbNoYear->y(), form->EditBirth->geometry().bottom());
    EXPECT_LT(form->CbNoYear->geometry().bottom(), form->Memo->y());
    EXPECT_LT(form->LbNote->geometry().right(), form->CbNoYear->x());
    for (QPushButton* button : {form->BtnSave, form->BtnCancel})
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width());
  }
}

// What the contact was imported with and has no field for is listed under the note, read only,
// by readable names in the language; the dialog grows for the list only while there is one.
TEST_F(EditFormTest, OtherDetailsAreListedReadOnlyWhileThereAreAny) {
  const QSize plain = form->size();
  TContactExtras extras;
  for (const char* line : {"EMAIL;TYPE=INTERNET,HOME:maya@example.org",
                           "item1.ADR;TYPE=WORK:;;1 Main St\\, Suite 4;Springfield;IL;62701;USA",
                           "item1.X-ABLabel:_$!<Work>!$_", "PRODID:-//Maker//EN",
                           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ", "X-SOCIALPROFILE:mhart",
                           "X-CSV-COLUMN;X-HEADER=Spouse:Sam"})
    extras.Properties.push_back(VCardParseContentLine(line));
  const auto rows = [&] {
    std::vector<std::string> shown;
    for (int i = 0; i < form->ListOther->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = form->ListOther->topLevelItem(i);
      shown.push_back(item->text(0).toStdString() + " = " + item->text(1).toStdString());
    }
    return shown;
  };
  form->SetContact({"Maya Hart", "", "", "", "", ""}, &extras);
  EXPECT_TRUE(form->ListOther->isVisible());
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "E-mail (home) = maya@example.org",
                        "Address (Work) = 1 Main St, Suite 4, Springfield, IL, 62701, USA",
                        "Photo = (picture)", "X-SOCIALPROFILE = mhart", "Spouse = Sam"}));
  EXPECT_EQ(form->ListOther->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Grown by the list, which lies between the note and the strip; the buttons stay on the strip.
  EXPECT_GT(form->height(), plain.height());
  EXPECT_GT(form->LbOther->y(), form->Memo->geometry().bottom());
  EXPECT_GT(form->ListOther->y(), form->LbOther->geometry().bottom());
  EXPECT_LT(form->ListOther->geometry().bottom(), form->Bevel->y());
  EXPECT_GE(form->BtnSave->y(), form->Image->y());
  EXPECT_EQ(form->Image->geometry().bottom(), form->height() - 1);

  SelectLanguage(1);
  form->ApplyTexts();
  EXPECT_EQ(form->LbOther->text(), QStringLiteral("Інші відомості"));
  EXPECT_EQ(rows().front(), "Ел. пошта (home) = maya@example.org");
  SelectLanguage(2);

  form->SetContact({"Plain", "", "", "", "", ""});
  EXPECT_FALSE(form->ListOther->isVisible());
  EXPECT_FALSE(form->LbOther->isVisible());
  EXPECT_EQ(form->size(), plain);
  EXPECT_EQ(form->Image->geometry().bottom(), form->height() - 1);
}

}  // namespace
