/*
 * Tests of the contact book's data: the order of names and birthdays, the limits and parsing of
 * fields, searches by name, phone and partly typed birthday, birthday reminders around a chosen
 * day, and the dated backup of the data file. Each test works on the fixture's book through
 * AddBirthdays and TableNames, and moves the clock with SetToday. The backup tests set the data
 * file's last change time so that the copy's name is known beforehand. They run either on the real
 * disk, through a file system that reports each creation step, or on a faulty in-memory one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "LocalDb/UErrors.h"
#include "Platform/PosixFileSystem.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"

using Names = std::vector<std::string>;

namespace {

// last_write_time takes a file_clock time, so the time_t is turned into a system_clock time and
// then into file_clock; the backup copy takes its name from this time.
void SetLastChange(const std::filesystem::path& file, std::time_t when) {
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
}

}  // namespace

TEST_F(BookTest, NamesSortByLanguageIgnoringCase) {
  // Ukrainian order: its own letters (with Ґ after Г) before Latin ones, letter case ignored and
  // equal names in the order they came.
  AddBirthdays({{"Boris", ""}, {"Anna", ""}, {"борис", ""}, {"anna", ""}, {"Ґанна", ""},
                {"Галина", ""}, {"Дмитро", ""}});
  // Cyrillic names come before Latin ones even when in lower case, and "Anna" stays before "anna"
  // only because it was added first.
  EXPECT_EQ(TableNames(), (Names{"борис", "Галина", "Ґанна", "Дмитро", "Anna", "anna", "Boris"}));
  EXPECT_EQ(book->Table().IndexName(), "IndName");
}

TEST_F(BookTest, FieldsCutTextsAndReadBirthdaysInTheLanguage) {
  book->InsertContact({std::string(40, 'n'), "", "", "", "31.12.1999", std::string(300, 'x')});
  TTableBook& table = book->Table();
  // The 40-character name is cut to 36 and the 300-character note to 252.
  EXPECT_EQ(table.Name.GetAsString().size(), 36u);
  EXPECT_EQ(table.Note.GetAsString().size(), 252u);
  EXPECT_EQ(table.Birth.GetAsString(), "31.12.1999");
  EXPECT_EQ(table.Birth.AsDateTime(), EncodeDate(1999, 12, 31));

  table.Edit();
  try {
    // An unreadable date throws EGeneral with the message below; reaching ADD_FAILURE means
    // nothing was thrown.
    table.Birth.SetAsString("someday");
    ADD_FAILURE();
  } catch (const EGeneral& error) {
    EXPECT_STREQ(error.what(), "TShowDateTimeField.SetAsString convert error:someday");
  }
  table.Birth.SetAsString("");
  EXPECT_EQ(table.Birth.GetAsString(), "");
  table.Birth.SetAsString("5.3.80");  // two digits: this century
  EXPECT_EQ(table.Birth.GetAsString(), "05.03.2080");
  // Cancel drops the edit, so the record keeps what was inserted.
  table.Cancel();
}

TEST_F(BookTest, ANamesLineBreaksBecomeSpacesAndANotesStay) {
  book->InsertContact({"Anna\r\nMaria\nKoval\rJr", "", "", "", "", "one\r\ntwo"});
  EXPECT_EQ(book->CurrentContact().Name, "Anna Maria Koval Jr");
  EXPECT_EQ(book->CurrentContact().Note, "one\r\ntwo");
  book->EditContact({"Anna\r\n\r\nKoval\n", "", "", "", "", ""});
  // Each of \r\n, \n and \r becomes one space, so the empty line here gives two spaces and the
  // ending break a trailing space.
  EXPECT_EQ(book->CurrentContact().Name, "Anna  Koval ");
}

TEST_F(BookTest, ARefusedBirthdayChangesNothing) {
  AddBirthdays({{"Anna", "05.03.1980"}});
  // CheckContact refuses a date that does not exist and a date with a time, and passes a contact
  // whose fields are all empty.
  EXPECT_FALSE(TBook::CheckContact({"x", "", "", "", "31.02.2000", ""}));
  EXPECT_FALSE(TBook::CheckContact({"x", "", "", "", "05.03.1980 10:00", ""}));
  EXPECT_TRUE(TBook::CheckContact({"", "", "", "", "", ""}));

  EXPECT_THROW(book->InsertContact({"Boris", "", "", "", "tomorrow", ""}), EGeneral);
  // After a refused insert the table is back in Browse and no record was added.
  EXPECT_EQ(book->Table().State(), TTableState::Browse);
  EXPECT_EQ(TableNames(), Names{"Anna"});
  EXPECT_THROW(book->EditContact({"Anna", "", "", "", "31.02.2000", ""}), EGeneral);
  EXPECT_EQ(book->Table().State(), TTableState::Browse);
  EXPECT_EQ(book->CurrentContact().Birth, "05.03.1980");
}

TEST_F(BookTest, BirthdayOrders) {
  AddBirthdays({{"March80", "05.03.1980"}, {"January90", "20.01.1990"}, {"January01", "05.01.2001"},
                {"None", ""}});
  TTableBook& table = book->Table();
  table.SetIndex(&table.IndBirthMonth);
  // An empty birthday sorts first in every birthday order; by month, 05.01 and 20.01 come before
  // March.
  EXPECT_EQ(TableNames(), (Names{"None", "January01", "January90", "March80"}));
  table.SetIndex(&table.IndBirthDay);
  // By day of the month: the two fifths (January, March) before the twentieth.
  EXPECT_EQ(TableNames(), (Names{"None", "January01", "March80", "January90"}));
  table.SetIndex(&table.IndBirthYear);
  EXPECT_EQ(TableNames(), (Names{"None", "March80", "January90", "January01"}));
}

TEST_F(BookTest, ReopeningListsTheIndexesAnew) {
  AddBirthdays({{"Boris", ""}, {"Anna", ""}});
  book->Table().CloseTable();
  book->Open(false);
  // Reopening lists the eight indexes once, not once more on top of the earlier ones.
  EXPECT_EQ(book->Table().Indexes().size(), 8u);
  EXPECT_EQ(TableNames(), (Names{"Anna", "Boris"}));
}

TEST_F(BookTest, FindName) {
  AddBirthdays({{"Anna", ""}, {"Igor", ""}, {"Oleg", ""}});
  // A name past the last one lands on the last contact, an empty one on the first, and letter case
  // is ignored.
  const std::pair<const char*, const char*> cases[] = {{"ig", "Igor"}, {"Zz", "Oleg"}, {"", "Anna"}, {"OLEG", "Oleg"}};
  for (const auto& [typed, found] : cases) {
    book->FindName(typed);
    EXPECT_EQ(book->CurrentContact().Name, found) << typed;
  }
}

TEST_F(BookTest, FindPhoneGivesTheCoveredPartOfTheShownNumber) {
  book->InsertContact({"Anna", "0441234567", "", "", "", ""});
  book->InsertContact({"Boris", "+380501112233", "", "", "", ""});
  const std::pair<const char*, const char*> cases[] = {
      {"044 12", "044 12"}, {"045", ""}, {"0441234567", "044 123-45-67"}, {"+38050", "+38 050"}};
  for (const auto& [typed, shown] : cases) {
    std::string text = typed;
    book->FindHouse(text);
    EXPECT_EQ(text, shown) << typed;
  }
  EXPECT_EQ(book->Table().IndexName(), "IndHouse");
  std::string text = "1";
  book->FindWork(text);
  // Nobody has a work number, so nothing is covered.
  EXPECT_EQ(text, "");
  EXPECT_EQ(MatchPhonePrefix("38", "380441234567", "38 044 123-45-67"), "38");
}

TEST_F(BookTest, FindBirthReadsPartlyTypedDates) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> contacts;
    const char* typed;
    const char* result;
    const char* found;
  };
  // Day and month parts are filled to two digits from the found birthday: "1" becomes "01" when
  // the day is 01, but stays "1" when the day is 12, since "12" already starts with it; "5.1"
  // finds January before October.
  const Case cases[] = {
      {{{"May70", "01.05.1970"}, {"July80", "15.07.1980"}}, "1", "01", "May70"},
      {{{"May70", "12.05.1970"}, {"July80", "15.07.1980"}}, "1", "1", "May70"},
      {{{"Feb", "15.02.1990"}, {"Mar", "15.03.1985"}, {"Mar2", "20.03.1970"}}, ".3", "15.03", "Mar"},
      {{{"Old", "12.05.1899"}, {"New", "12.05.1970"}, {"Newer", "01.01.1980"}}, "..19", "12.05.19", "New"},
      {{{"Oct", "05.10.1990"}, {"Mar", "05.03.1990"}}, "5.1", "05.1", "Oct"},
      {{{"Oct", "05.10.1990"}, {"Jan", "05.01.1990"}}, "5.1", "05.01", "Jan"},
      {{{"Jan", "05.01.1990"}}, "05.01.199", "05.01.199", "Jan"},
      {{{"Nobody", ""}}, "..", "..", "Nobody"},  // no birthday to take characters from
  };
  for (const Case& c : cases) {
    // Emptying the file between cases keeps each case's contacts apart.
    book->Table().EmptyFile();
    AddBirthdays(c.contacts);
    std::string text = c.typed;
    book->FindBirth(text);
    EXPECT_EQ(text, c.result) << c.typed;
    EXPECT_EQ(book->CurrentContact().Name, c.found) << c.typed;
  }
}

TEST_F(BookTest, BirthdayReminders) {
  AddBirthdays({{"Fri", "11.12.1990"}, {"Sat", "12.12.2000"}, {"Sun", "13.12.1980"},
                {"Mon", "14.12.1970"}, {"Tue", "15.12.1960"}, {"Sat2", "12.12.1950"},
                {"Leap", "29.02.2000"}, {"NewYear", "01.01.2001"}, {"None", ""}});
  const auto namesOn = [&](int year, int month, int day) {
    SetToday(year, month, day);
    std::vector<std::string> reminders;
    const bool any = book->GetBirthdays(reminders);
    EXPECT_EQ(any, !reminders.empty());
    Names names;  // each reminder's next to last line is the name
    for (const std::string& text : reminders) {
      const std::size_t nameEnd = text.rfind("\r\n");
      // Searching from nameEnd - 1 skips the last break and finds the one before the name.
      const std::size_t nameStart = text.rfind("\r\n", nameEnd - 1) + 2;
      names.push_back(text.substr(nameStart, nameEnd - nameStart));
    }
    return names;
  };
  // On a Friday the reminders reach the next Monday, over the weekend; on a Thursday only up to
  // Saturday.
  EXPECT_EQ(namesOn(2026, 12, 11), (Names{"Fri", "Sat2", "Sat", "Sun", "Mon"}));  // a Friday
  EXPECT_EQ(namesOn(2026, 12, 10), (Names{"Fri", "Sat2", "Sat"}));               // a Thursday
  EXPECT_EQ(namesOn(2024, 2, 28), Names{"Leap"});
  // 2025 has no 29 February, so Leap is reminded neither on the 27th nor on the 28th.
  EXPECT_EQ(namesOn(2025, 2, 27), Names{});
  EXPECT_EQ(namesOn(2025, 2, 28), Names{});
  // The reminders cross the end of the year.
  EXPECT_EQ(namesOn(2026, 12, 30), Names{"NewYear"});

  SetToday(2026, 12, 11);
  std::vector<std::string> reminders;
  book->GetBirthdays(reminders);
  // The first reminder: heading, the date marked "(today)", an empty line, the name and the age,
  // 2026 - 1990 = 36.
  EXPECT_EQ(reminders[0],
            "Do not forget to felicitate births on a day!\r\n11 December 2026  (today)\r\n\r\nFri\r\n36");
  // Looking for birthdays leaves the table on the month order.
  EXPECT_EQ(book->Table().IndexName(), "IndBirthMonth");

  book->Table().EmptyFile();
  reminders = {"stale"};
  // With no contacts the false result comes with a vector cleared of its stale entry.
  EXPECT_FALSE(book->GetBirthdays(reminders));
  EXPECT_TRUE(reminders.empty());
}

TEST_F(BookTest, BackupIsNamedAfterTheLastChangeAndNeverOverwritten) {
  book->InsertContact({"Anna", "", "", "", "", ""});
  book->Table().CloseTable();
  const auto data = folder / "book.dat";
  SetLastChange(data, NoonOf(2024, 3, 5));

  book->Backup("Hist");
  // The copy's name is the date of the data file's last change, yyyy-mm-dd.
  const auto copy = folder / "Hist" / "2024-03-05.dat";
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(data));

  std::ofstream(copy, std::ios::trunc) << "older copy";
  book->Backup("Hist");
  // The ten bytes of "older copy" stay, so an existing copy is not written over.
  EXPECT_EQ(std::filesystem::file_size(copy), 10u);

  std::filesystem::remove(data);
  book->Backup("Hist2");  // no data file: nothing happens
  EXPECT_FALSE(std::filesystem::exists(folder / "Hist2"));
}

// On the disk the copy, larger than one piece of the copying, shows under its name only whole:
// at no step of making it is there a file of that name with less, and no temporary file stays.
TEST_F(BookTest, BackupShowsOnlyAsAWholeCopy) {
  book->Table().CloseTable();
  const auto data = folder / "book.dat";
  std::vector<char> bytes(200000);
  // A long pattern that does not repeat every few bytes, so that a missing or misplaced piece
  // changes the bytes compared.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::ofstream(data, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  SetLastChange(data, NoonOf(2024, 3, 5));
  const auto copy = folder / "Hist" / "2024-03-05.dat";

  int steps = 0;
  TPosixFileSystem fileSystem([&](TCreationStep step) {
    ++steps;
    // Before the Placed step no file of the copy's name may exist; from it on, the file must
    // already hold every byte.
    const bool placed = step >= TCreationStep::Placed;
    EXPECT_EQ(std::filesystem::exists(copy), placed) << static_cast<int>(step);
    if (placed) {
      EXPECT_EQ(FileBytes(copy), bytes) << static_cast<int>(step);
    }
  });
  TBook(folder.string(), "book.dat", fileSystem).Backup("Hist");
  // Making the copy passes through six creation steps.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(FileBytes(copy), bytes);
  const auto entries = std::distance(std::filesystem::directory_iterator(folder / "Hist"), std::filesystem::directory_iterator());
  // Only the copy is left in Hist, with no temporary file beside it.
  EXPECT_EQ(entries, 1);
}

// A copy that the disk refuses, at its write or at its flush, is skipped without a word and leaves
// no file of its name, so the next start makes it.
TEST_F(BookTest, RefusedBackupLeavesNoCopyAndIsMadeNextTime) {
  using TFault = TFaultyFileSystem::TFault;
  TFaultyFileSystem fileSystem;
  TBook memoryBook("/book/", "book.dat", fileSystem);
  memoryBook.Open(true);
  memoryBook.InsertContact({"Anna", "", "", "", "", ""});
  memoryBook.Table().CloseTable();
  fileSystem.SetLastChange("/book/book.dat", NoonOf(2024, 3, 5));
  const std::string copy = "/book/Hist/2024-03-05.dat";

  struct TCase {
    const char* name;
    TFault fault;
  };
  for (const TCase& c : {TCase{"write refused", TFault::Fail}, TCase{"flush refused", TFault::FailSync}}) {
    SCOPED_TRACE(c.name);
    // Each case starts without the copy, so its absence after the fault means something.
    fileSystem.Remove(copy);
    // The fault strikes the first write or the first flush.
    fileSystem.Arm(c.fault, 1);
    EXPECT_NO_THROW(memoryBook.Backup("Hist"));
    EXPECT_TRUE(fileSystem.Fired());
    EXPECT_FALSE(fileSystem.FileExists(copy));

    fileSystem.Disarm();
    memoryBook.Backup("Hist");
    // Once disarmed, the next backup makes the copy, equal to the data file.
    EXPECT_EQ(fileSystem.File(copy), fileSystem.File("/book/book.dat"));
  }
}
