// Birthdays without a year: how they are typed and shown, kept in the birthday field, ordered,
// searched and reminded of.

#include <gtest/gtest.h>

#include "LocalDb/UErrors.h"
#include "bkSource/TextIntface.h"
#include "bkSource/YearlessBirthday.h"
#include "tests/bkSource/BookFixture.h"

using Names = std::vector<std::string>;

TEST_F(BookTest, AYearlessBirthdayIsTypedOnlyOnPurposeAndShownWithoutItsYear) {
  struct Case {
    const char* typed;
    const char* shown;  // nullptr: refused
  };
  const Case cases[] = {
      {"15.04.----", "15.04.----"},
      {" 5.4.---- ", "05.04.----"},
      {"29.02.----", "29.02.----"},
      {"15.04", "15.04.2026"},  // no year part at all: this year, as always
      {"15.04.1604", "15.04.----"},
      {"30.02.----", nullptr},
      {"15.04.-----", nullptr},
      {"--04-15", nullptr},
      {"----", nullptr},
      {"15.----", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    book->Table().EmptyFile();
    const TContactTexts contact{"Anna", "", "", "", c.typed, ""};
    EXPECT_EQ(TBook::CheckContact(contact), c.shown != nullptr);
    if (c.shown == nullptr) {
      EXPECT_THROW(book->InsertContact(contact), EGeneral);
      continue;
    }
    book->InsertContact(contact);
    EXPECT_EQ(book->CurrentContact().Birth, c.shown);
  }
  // Stored as the day of 1604, which every older version reads as a date.
  book->InsertContact({"Anna", "", "", "", "15.04.----", ""});
  EXPECT_EQ(book->Table().Birth.AsDateTime(), EncodeDate(YearlessBirthdayYear, 4, 15));
  SelectLanguage(1);
  EXPECT_EQ(book->CurrentContact().Birth, "15.04.----");
}

TEST_F(BookTest, YearlessBirthdaysTakeTheirDayAndMonthInTheOrdersAndTheStartOfTheYearOrder) {
  AddBirthdays({{"March80", "05.03.1980"},
                {"NoYearApril", "01.04.----"},
                {"None", ""},
                {"NoYearMarch", "05.03.----"},
                {"Old1500", "01.01.1500"}});
  TTableBook& table = book->Table();
  // Each order twice: sorted when it becomes active, then kept by an insert into it.
  const auto check = [&](TIndex& index, const Names& sorted, const Names& withLate) {
    table.SetIndex(&index);
    EXPECT_EQ(TableNames(), sorted) << index.Name();
    book->InsertContact({"Late", "", "", "", "31.12.----", ""});
    EXPECT_EQ(TableNames(), withLate) << index.Name();
    table.Delete();
  };
  check(table.IndBirthMonth, {"None", "Old1500", "NoYearMarch", "March80", "NoYearApril"},
        {"None", "Old1500", "NoYearMarch", "March80", "NoYearApril", "Late"});
  check(table.IndBirthDay, {"None", "Old1500", "NoYearApril", "NoYearMarch", "March80"},
        {"None", "Old1500", "NoYearApril", "NoYearMarch", "March80", "Late"});
  check(table.IndBirthYear, {"NoYearMarch", "NoYearApril", "Old1500", "None", "March80"},
        {"NoYearMarch", "NoYearApril", "Late", "Old1500", "None", "March80"});
}

// A typed year that no birthday has stops on the next date, as it always did, never on a
// birthday without a year.
TEST_F(BookTest, ATypedDayAndMonthFindYearlessBirthdaysATypedYearDoesNot) {
  AddBirthdays({{"NoYear", "15.04.----"}, {"Dated", "15.04.1990"}, {"Later", "20.04.1980"}});
  struct Case {
    const char* typed;
    const char* found;
    const char* text;
  };
  const Case cases[] = {{"15.04", "NoYear", "15.04"},     {"15.04.19", "Dated", "15.04.19"},
                        {".04", "NoYear", "15.04"},       {"..19", "Later", "20.04.19"},
                        {"..16", "Later", "20.04.16"},    {"..2", "Dated", "15.04.2"},
                        {"15.04.16", "Dated", "15.04.16"}};
  for (const Case& c : cases) {
    std::string text = c.typed;
    book->FindBirth(text);
    EXPECT_EQ(book->CurrentContact().Name, c.found) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
  }
}

TEST_F(BookTest, AYearlessBirthdayIsRemindedOnItsDayWithoutAnAge) {
  AddBirthdays({{"NoYear", "11.12.----"}, {"Dated", "11.12.1990"}, {"LeapNoYear", "29.02.----"}});
  SetToday(2026, 12, 11);
  std::vector<TBirthdayReminder> reminders;
  ASSERT_TRUE(book->GetBirthdays(reminders));
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0].Name, "NoYear");
  EXPECT_EQ(reminders[0].Age, std::nullopt);
  EXPECT_EQ(reminders[0].Text,
            "Do not forget to felicitate births on a day!\r\n11 December 2026  "
            "(today)\r\n\r\nNoYear\r\n");
  EXPECT_EQ(reminders[1].Age, 36);

  // 29 February as for a birthday with a year: in leap years only.
  SetToday(2028, 2, 29);
  ASSERT_TRUE(book->GetBirthdays(reminders));
  EXPECT_EQ(reminders[0].Name, "LeapNoYear");
  SetToday(2027, 2, 28);
  EXPECT_FALSE(book->GetBirthdays(reminders));
}
