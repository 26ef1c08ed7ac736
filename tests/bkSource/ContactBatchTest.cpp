// Contacts added in chunks: the flushes a large import costs, the order a batch leaves in every
// index of the contact table, and what a stop or a failed write leaves in the book.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "LocalDb/UCoding.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/CsvImport.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"

namespace {

const std::string kPath = "/mem/";

// Contacts with repeated names, phones and birthdays, some without, so that equal keys meet. The
// birthdays take each form a batch reads apart from the birthday field: a year without its
// century, no leading zeros, no year at all.
std::vector<TContactTexts> SampleContacts(int count, unsigned seed) {
  static const char* const names[] = {"Олена", "олена", "Ann", "", "Єва", "Bob", "ann", "Іван"};
  static const char* const births[] = {"",           "29.02.2000", "01.03.1990", "01.03.1991",
                                       "31.12.1985", "5.3.80",     "15.04.----"};
  std::mt19937 random(seed);
  std::vector<TContactTexts> contacts;
  for (int i = 0; i < count; ++i) {
    const std::string phone = random() % 3 == 0 ? "" : "0" + std::to_string(random() % 4);
    contacts.push_back({names[random() % 8] + std::to_string(random() % 2), phone, phone, phone,
                        births[random() % std::size(births)], ""});
  }
  return contacts;
}

// The keys of the table in its present order, and the key of its current record.
std::pair<std::vector<std::int32_t>, std::int32_t> KeyOrder(TTableBook& table) {
  std::vector<std::int32_t> keys;
  for (int i = 0; i < table.RecordCount(); ++i) keys.push_back(ReadInt32(table.GetCellData(i, 0)));
  return {keys, ReadInt32(table.GetCellData(table.RecNo(), 0))};
}

class ContactBatchTest : public BookTest {
protected:
  // A CSV file of lines named "Contact <n>", and every fourth of them given a birthday.
  std::string WriteContactsFile(int count, int badLine = 0) const {
    const std::string path = (folder / "contacts.csv").string();
    std::ofstream file(path, std::ios::binary);
    file << CsvFileLine("Name;Domestic;Working;Mobile;Birthday;Note");
    for (int n = 1; n <= count; ++n) {
      const std::string birth = n == badLine ? "31.02.1980" : n % 4 == 0 ? "05.03.1980" : "";
      file << CsvFileLine("Contact " + std::to_string(n) + ";+380441234567;;;" + birth + ";note");
    }
    return path;
  }

  TFaultyFileSystem fileSystem;
};

}  // namespace

TEST_F(ContactBatchTest, TenThousandContactsReachTheDiskWithAtMostTenFlushes) {
  const std::string csv = WriteContactsFile(10000);
  TBook inMemory(kPath, "book.dat", fileSystem);
  inMemory.Open(true);
  TCsvReader reader(csv);
  const TCsvImportCounts counts =
      ImportCsvLines(reader, inMemory, {[](const TCsvLine&) { return true; }, {}});
  EXPECT_EQ(counts.Added, 10000);
  EXPECT_LE(fileSystem.Syncs(), 10);
  inMemory.Table().CloseTable();
  TBook reopened(kPath, "book.dat", fileSystem);
  reopened.Open(false);
  EXPECT_EQ(reopened.Table().RecordCount(), 10000);
}

// With each order active, contacts added in chunks end where single inserts put them, among
// the contacts already there and among each other, and the last one is current.
TEST_F(ContactBatchTest, EveryOrderAfterChunksIsTheOrderOfSingleInserts) {
  const std::vector<TContactTexts> existing = SampleContacts(30, 1);
  const std::vector<TContactTexts> added = SampleContacts(50, 2);
  TBook single(kPath, "single.dat", fileSystem);
  TBook batched(kPath, "batched.dat", fileSystem);
  single.Open(true);
  batched.Open(true);
  const auto orders = [](TTableBook& t) {
    return std::vector<TIndex*>{&t.IndID,     &t.IndName,      &t.IndHouse,      &t.IndWork,
                                &t.IndMobile, &t.IndBirthYear, &t.IndBirthMonth, &t.IndBirthDay};
  };
  for (std::size_t o = 0; o < orders(single.Table()).size(); ++o) {
    SCOPED_TRACE(orders(single.Table())[o]->Name());
    for (TBook* each : {&single, &batched}) {
      each->Table().EmptyFile();
      each->Table().SetIndex(orders(each->Table())[o]);
      for (const TContactTexts& contact : existing) each->InsertContact(contact);
    }
    for (const TContactTexts& contact : added) single.InsertContact(contact);
    {
      TContactBatch batch(batched, {.Records = 20, .Seconds = 3600});
      for (const TContactTexts& contact : added) {
        ASSERT_TRUE(batch.Add(contact));
        batch.CommitIfDue();
      }
      batch.Commit();
      EXPECT_EQ(batch.Added(), 50);
    }
    EXPECT_EQ(KeyOrder(batched.Table()), KeyOrder(single.Table()));
  }
}

// What the import counts as added is in the book after a stop, however it was asked for.
TEST_F(ContactBatchTest, AStopCommitsEveryContactReadBeforeIt) {
  struct TCase {
    const char* name;
    int badLine;           // a line the book refuses: the user is asked and says Stop
    int progressStopLine;  // the progress asks to stop after this line
    int added;
  };
  for (const TCase& c : {TCase{"Stop at a refused line", 150, 0, 149},
                         TCase{"Stop from the progress", 0, 151, 150}}) {
    SCOPED_TRACE(c.name);
    const std::string csv = WriteContactsFile(400, c.badLine);
    TBook inMemory(kPath, std::string(c.name) + ".dat", fileSystem);
    inMemory.Open(true);
    TCsvReader reader(csv);
    const TCsvImportCounts counts =
        ImportCsvLines(reader, inMemory,
                       {[](const TCsvLine&) { return false; },
                        [&](int line) { return line != c.progressStopLine; }},
                       {.Records = 100, .Seconds = 3600});
    EXPECT_TRUE(counts.Interrupted);
    EXPECT_EQ(counts.Added, c.added);
    inMemory.Table().CloseTable();
    TBook reopened(kPath, std::string(c.name) + ".dat", fileSystem);
    reopened.Open(false);
    EXPECT_EQ(reopened.Table().RecordCount(), c.added);
  }
}

// A chunk the disk refuses ends the import: the chunks before it stay, its own contacts are
// counted as not written, and the book in memory agrees with the file.
TEST_F(ContactBatchTest, AFailedWriteEndsTheImportAndKeepsTheChunksBeforeIt) {
  const std::string csv = WriteContactsFile(400);
  TBook inMemory(kPath, "book.dat", fileSystem);
  inMemory.Open(true);
  // The first chunk's two writes go through; the second chunk's record write fails.
  fileSystem.Arm(TFaultyFileSystem::TFault::Fail, 3);
  TCsvReader reader(csv);
  const TCsvImportCounts counts =
      ImportCsvLines(reader, inMemory, {[](const TCsvLine&) { return true; }, {}},
                     {.Records = 100, .Seconds = 3600});
  ASSERT_TRUE(fileSystem.Fired());
  EXPECT_EQ(counts.Failure, TCsvImportFailure::Write);
  EXPECT_EQ(counts.FailureMessage, "Ошибка записи в файл");
  EXPECT_EQ(counts.Added, 100);
  EXPECT_EQ(counts.Unwritten, 100);
  EXPECT_EQ(inMemory.Table().RecordCount(), 100);
  inMemory.Table().CloseTable();
  TBook reopened(kPath, "book.dat", fileSystem);
  reopened.Open(false);
  EXPECT_EQ(reopened.Table().RecordCount(), 100);
  // The keys of the lost chunk are handed out again: nothing of it reached the count.
  reopened.InsertContact({"After", "", "", "", "", ""});
  EXPECT_EQ(reopened.Table().ID.NextKey(), 102);
}
