// The date, phone and base edits driven from the keyboard, the mouse and the clipboard as a
// user would, in a shown window so that focus changes run the edits' leaving steps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "LocalDb/UPhonFld.h"
#include "Tools/LocalDbCtrls/DateEdit.h"
#include "Tools/LocalDbCtrls/IntEdit.h"
#include "Tools/LocalDbCtrls/PhoneEdit.h"
#include "tests/QtTestApp.h"

namespace {

// A window with the edit under test and a second edit to move the focus to.
template <typename TEdit>
struct EditWindow {
  // Parents both edits to the window, shows it and makes it active, so that focus changes really
  // reach the edits.
  EditWindow() {
    auto* layout = new QVBoxLayout(&window);
    edit = new TEdit(&window);
    other = new TStringEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    // Sets the first focus before any test hooks are attached, so OnEnter in the last test does
    // not count it.
    edit->setFocus(Qt::OtherFocusReason);
  }
  void Type(const QString& keys) { QTest::keyClicks(edit, keys); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(edit, key, modifiers);
  }
  // Moving the focus to the second edit runs the edit's leaving steps, such as completing a date
  // or formatting a phone number.
  void Leave() { other->setFocus(Qt::TabFocusReason); }
  void Enter() { edit->setFocus(Qt::TabFocusReason); }

  // Declared before the window so that it is set up first: a QApplication must exist before any
  // QWidget is built.
  QApplication& app = TestApplication();
  QWidget window;
  TEdit* edit;
  TStringEdit* other;
};

using DateWindow = EditWindow<TDateEdit>;
using PhoneWindow = EditWindow<TPhoneEdit>;

TEST(DateEditTest, TypedGroupsCompleteOnLeaving) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Two-digit years complete as shown: 85 gives 1985, 40 gives 2040 and 41 gives 1941. One digit,
  // 7, gives 2007, three digits give 0123, and eight digits with no separators fill the three
  // groups in order.
  const Case cases[] = {
      {"5.3.85", "05.03.1985"}, {"1.1.40", "01.01.2040"}, {"1.1.41", "01.01.1941"},
      {"1.1.7", "01.01.2007"},  {"1.1.123", "01.01.0123"}, {"29022000", "29.02.2000"},
  };
  for (const Case& c : cases) {
    DateWindow w;
    w.Type(QString::fromLatin1(c.typed));
    w.Leave();
    EXPECT_EQ(w.edit->text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(w.edit->DateText(), c.shown) << c.typed;
    EXPECT_TRUE(w.edit->DateIsValid()) << c.typed;
  }
}

TEST(DateEditTest, ImproperDatesStayAsTypedAndAreInvalid) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // No year completes to 0000, which is no date; 29.02 needs a leap year.
  const Case cases[] = {{"31022000", "31.02.2000"}, {"1.2.", "1_.2_.____"},
                        {"29021900", "29.02.1900"}, {"13131990", "13.13.1990"}};
  // Each case uses a new window, so no text is carried over from the previous case.
  for (const Case& c : cases) {
    DateWindow w;
    w.Type(QString::fromLatin1(c.typed));
    w.Leave();
    EXPECT_EQ(w.edit->text().toStdString(), c.shown) << c.typed;
    EXPECT_FALSE(w.edit->DateIsValid()) << c.typed;
  }
}

TEST(DateEditTest, ZerosAndPlaceholdersAreNoDate) {
  DateWindow w;
  // An untouched template counts as valid and yields an empty date text.
  EXPECT_TRUE(w.edit->DateIsValid());
  EXPECT_EQ(w.edit->DateText(), "");
  // An all-zero date is treated the same as an empty one.
  w.edit->SetDateText("00.00.0000");
  EXPECT_TRUE(w.edit->DateIsValid());
  EXPECT_EQ(w.edit->DateText(), "");
  w.edit->SetDateText("07.11.1975");
  EXPECT_EQ(w.edit->DateText(), "07.11.1975");
  w.edit->SetDateText("");
  // Clearing shows the placeholder template, which is not an empty line.
  EXPECT_EQ(w.edit->text(), QStringLiteral("__.__.____"));
}

// Without a year only day and month take typing; dashes typed into a date with a year never make
// one without.
TEST(DateEditTest, WithoutAYearOnlyDayAndMonthAreTyped) {
  DateWindow w;
  // Dashes are ignored while a year is expected, so only day and month are filled and the date is
  // invalid.
  w.Type("1504----");
  w.Leave();
  EXPECT_EQ(w.edit->text(), QStringLiteral("15.04.____"));
  EXPECT_FALSE(w.edit->DateIsValid());

  // Hiding the year shows dashes in its places and makes a date from the day and month alone
  // valid.
  w.edit->SetYearKnown(false);
  EXPECT_EQ(w.edit->text(), QStringLiteral("15.04.----"));
  EXPECT_EQ(w.edit->DateText(), "15.04.----");
  EXPECT_TRUE(w.edit->DateIsValid());
  w.Enter();
  w.Key(Qt::Key_End);
  w.Type("1990");  // the year's places take nothing
  // From the end, Backspace clears the month's last digit; the 6 typed next replaces it, and the
  // caret stops at 5, where the typable places end.
  w.Key(Qt::Key_Backspace);
  w.Type("6");
  EXPECT_EQ(w.edit->text(), QStringLiteral("15.06.----"));
  EXPECT_EQ(w.edit->cursorPosition(), 5);

  // With no year, 29.02 counts as valid and 30.02 does not; 0000 is valid because it means no
  // date.
  const std::pair<const char*, bool> typed[] = {{"2902", true}, {"3002", false}, {"0000", true}};
  for (const auto& [digits, valid] : typed) {
    w.edit->SetDateText("");
    w.edit->SetYearKnown(false);
    w.Type(digits);
    EXPECT_EQ(w.edit->DateIsValid(), valid) << digits;
  }
  EXPECT_EQ(w.edit->DateText(), "");  // zeros are no date, with or without a year

  w.edit->SetDateText("29.02.----");
  // A date given with dashes turns the year off on its own.
  EXPECT_FALSE(w.edit->YearKnown());
  w.edit->SetYearKnown(true);
  EXPECT_EQ(w.edit->text(), QStringLiteral("29.02.____"));
  // A year hidden by mistake comes back with the box cleared, until another date is set.
  w.edit->SetDateText("02.09.1993");
  w.edit->SetYearKnown(false);
  EXPECT_EQ(w.edit->text(), QStringLiteral("02.09.----"));
  w.edit->SetYearKnown(true);
  EXPECT_EQ(w.edit->text(), QStringLiteral("02.09.1993"));
  w.edit->SetYearKnown(false);
  // Setting a new dashed date drops the remembered year, so showing the year gives empty places.
  w.edit->SetDateText("18.12.----");
  w.edit->SetYearKnown(true);
  EXPECT_EQ(w.edit->text(), QStringLiteral("18.12.____"));
  w.edit->SetDateText("07.11.1975");
  EXPECT_TRUE(w.edit->YearKnown());
}

TEST(DateEditTest, CaretNeverRestsBeforeASeparator) {
  DateWindow w;
  // In "12.05.1999" the separators sit at 2 and 5, so the caret is never left at those positions.
  w.edit->SetDateText("12.05.1999");
  w.edit->setCursorPosition(1);
  w.Key(Qt::Key_Right);
  // Right from 1 skips over position 2 to 3.
  EXPECT_EQ(w.edit->cursorPosition(), 3);
  w.edit->setCursorPosition(6);
  w.Key(Qt::Key_Left);
  // Left from 6 skips over position 5 to 4.
  EXPECT_EQ(w.edit->cursorPosition(), 4);
  w.Key(Qt::Key_Right);  // 4 is before the last digit of the month
  EXPECT_EQ(w.edit->cursorPosition(), 6);
  w.edit->setCursorPosition(4);
  w.Key(Qt::Key_End);
  w.Key(Qt::Key_Home);
  EXPECT_EQ(w.edit->cursorPosition(), 0);
  w.Key(Qt::Key_Right);
  w.Key(Qt::Key_Right);
  EXPECT_EQ(w.edit->cursorPosition(), 3);
  w.edit->setCursorPosition(3);
  w.Key(Qt::Key_Left);
  EXPECT_EQ(w.edit->cursorPosition(), 1);
  // A click anywhere, also just before a separator, never leaves the caret there.
  for (int x = 0; x < w.edit->width(); ++x) {
    QTest::mouseClick(w.edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, w.edit->height() / 2));
    EXPECT_NE(w.edit->cursorPosition(), 2) << x;
    EXPECT_NE(w.edit->cursorPosition(), 5) << x;
  }
}

TEST(DateEditTest, BackspaceDeleteAndTypingAtTheEnd) {
  DateWindow w;
  w.edit->SetDateText("12.05.1999");
  w.edit->setCursorPosition(6);
  // Backspace right after a separator clears the digit before that separator and leaves a
  // placeholder.
  w.Key(Qt::Key_Backspace);  // right after a separator: the digit before it
  EXPECT_EQ(w.edit->text(), QStringLiteral("12.0_.1999"));
  EXPECT_EQ(w.edit->cursorPosition(), 4);
  w.Key(Qt::Key_Backspace);
  EXPECT_EQ(w.edit->text(), QStringLiteral("12.__.1999"));
  w.Key(Qt::Key_Backspace);  // after the first separator
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.__.1999"));
  EXPECT_EQ(w.edit->cursorPosition(), 1);
  w.Key(Qt::Key_Delete);
  // Delete on a place that is already empty changes nothing, and the caret moves over the
  // separator to 3.
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.__.1999"));
  EXPECT_EQ(w.edit->cursorPosition(), 3);
  w.Key(Qt::Key_End);
  // At the end there is no place left, so the digit is ignored.
  w.Type("7");
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.__.1999"));
  w.Type("x ,");  // a letter and a blank do nothing; "," goes to the next group
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.__.1999"));
  w.edit->setCursorPosition(0);
  // The comma moves to the month group, where the 4 fills the first place.
  w.Type(",4");
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.4_.1999"));
  // Ctrl+Backspace inserts nothing.
  w.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.4_.1999"));
}

TEST(DateEditTest, SelectionIsClearedCutAndOverTyped) {
  DateWindow w;
  w.edit->SetDateText("12.05.1999");
  // Delete on a selection turns its digits into placeholders and keeps the separators.
  w.edit->setSelection(1, 4);  // "2.05"
  w.Key(Qt::Key_Delete);
  EXPECT_EQ(w.edit->text(), QStringLiteral("1_.__.1999"));
  EXPECT_EQ(w.edit->cursorPosition(), 1);
  w.edit->SetDateText("12.05.1999");
  w.edit->setSelection(6, 4);
  // Ctrl+X copies only the year digits and leaves placeholders behind.
  w.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1999"));
  EXPECT_EQ(w.edit->text(), QStringLiteral("12.05.____"));
  w.edit->setSelection(0, 5);
  // Typing over a selection first clears the selected places, then writes the 3 at the selection's
  // start.
  w.Type("3");
  EXPECT_EQ(w.edit->text(), QStringLiteral("3_.__.____"));
  EXPECT_EQ(w.edit->cursorPosition(), 1);
}

TEST(DateEditTest, PasteFillsDigitPlaces) {
  DateWindow w;
  QApplication::clipboard()->setText("12 05-1999");
  w.edit->setCursorPosition(0);
  // With an empty template, the pasted characters fill the digit places in order from the caret.
  // The clipboard's blank takes a place, and digits that do not fit are dropped.
  w.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("12._0.5199"));
  // A paste needs an empty template or a selection.
  QApplication::clipboard()->setText("3");
  w.edit->setCursorPosition(0);
  // A filled template with nothing selected refuses the paste.
  w.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("12._0.5199"));
  w.edit->setSelection(6, 4);
  QApplication::clipboard()->setText("1");
  w.Key(Qt::Key_V, Qt::ControlModifier);
  // The pasted 1 fills the first selected place, the rest of the selection becomes placeholders,
  // and the caret lands after the selection at 10.
  EXPECT_EQ(w.edit->text(), QStringLiteral("12._0.1___"));
  EXPECT_EQ(w.edit->cursorPosition(), 10);
  // Letters alone paste nothing; copy still works.
  QApplication::clipboard()->setText("abc");
  w.edit->setSelection(0, 2);
  w.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("12._0.1___"));
  w.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
}

TEST(DateEditTest, UndoAndReadOnlyNeverBreakTheTemplate) {
  DateWindow w;
  w.Type("1203");
  // The undo leaves the template at its full ten characters.
  w.Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text().size(), 10);
  w.edit->SetDateText("12.05.1999");
  // In read-only mode, typing, Delete and paste all leave the text unchanged.
  w.edit->setReadOnly(true);
  w.edit->setCursorPosition(0);
  w.Type("7");
  w.Key(Qt::Key_Delete);
  QApplication::clipboard()->setText("3");
  w.edit->selectAll();
  w.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("12.05.1999"));
}

TEST(DateEditTest, PaintingHidesPlaceholders) {
  DateWindow w;
  // The focus moves away first, so no caret is drawn in either picture.
  w.Leave();
  const QImage empty = w.edit->grab().toImage();
  w.edit->SetDateText("12.05.1999");
  w.edit->SetDateText("");
  const QImage again = w.edit->grab().toImage();
  // Setting a date and clearing it paints exactly like the untouched edit.
  EXPECT_EQ(empty, again);
  // Only the separators show: the placeholders' baseline stays blank.
  const QFontMetrics metrics(w.edit->font());
  // A rough baseline for the placeholders; a few rows around it are checked over the width of the
  // day group.
  const int baseline = w.edit->height() / 2 + metrics.ascent() / 2;
  const QColor base = w.edit->palette().color(QPalette::Base);
  int inked = 0;
  for (int x = 4; x < 4 + metrics.horizontalAdvance("__"); ++x)
    for (int y = baseline - 1; y <= baseline + 2; ++y)
      if (empty.pixelColor(x, y) != base) ++inked;
  EXPECT_EQ(inked, 0);
}

TEST(PhoneEditTest, TypingKeepsOnlyPhoneCharacters) {
  PhoneWindow w;
  w.Type("+38 (044) a.b/12-3");
  // Digits, "+", "-" and blanks are kept; brackets, letters, "." and "/" are dropped as they are
  // typed.
  EXPECT_EQ(w.edit->text(), QStringLiteral("+38 044 12-3"));
  w.Key(Qt::Key_Backspace);
  EXPECT_EQ(w.edit->text(), QStringLiteral("+38 044 12-"));
  // Ctrl+Backspace removes nothing.
  w.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("+38 044 12-"));
  w.edit->selectAll();
  w.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("+38 044 12-"));
  EXPECT_EQ(w.edit->text(), QString());
}

TEST(PhoneEditTest, PasteIsFilteredAndTheClipboardPutBack) {
  PhoneWindow w;
  QApplication::clipboard()->setText("(044) 123.45.67 ext");
  w.Key(Qt::Key_V, Qt::ControlModifier);
  // The paste is filtered like typing, and the blank before "ext" is kept.
  EXPECT_EQ(w.edit->text(), QStringLiteral("044 1234567 "));
  // The clipboard holds its original text again after the filtered paste.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("(044) 123.45.67 ext"));
  w.edit->setReadOnly(true);
  w.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.edit->text(), QStringLiteral("044 1234567 "));
}

TEST(PhoneEditTest, LeavingFormatsTheNumber) {
  PhoneWindow w;
  w.Type("+380441234567");
  w.Leave();
  // Leaving formats the number with the same function the phone field uses, which changes its
  // text.
  EXPECT_EQ(w.edit->text().toStdString(), TPhoneField::FormatPhone("+380441234567"));
  EXPECT_NE(w.edit->text(), QStringLiteral("+380441234567"));
  PhoneWindow empty;
  empty.Leave();
  // An empty edit stays empty when the focus leaves it.
  EXPECT_EQ(empty.edit->text(), QString());
}

TEST(LocalDbEditTest, EnterRunsOnEveryFocusAndCtrlBackspaceDoesNothing) {
  EditWindow<TStringEdit> w;
  int entered = 0;
  // Attached after the constructor's focus, so only the two Enter calls below are counted.
  w.edit->OnEnter = [&entered] { ++entered; };
  w.Leave();
  w.Enter();
  w.Leave();
  w.Enter();
  EXPECT_EQ(entered, 2);
  w.Type("Oleg Sokolov");
  w.Key(Qt::Key_Backspace, Qt::ControlModifier);
  // Ctrl+Backspace removes nothing in the plain edit either.
  EXPECT_EQ(w.edit->text(), QStringLiteral("Oleg Sokolov"));
}

}  // namespace
