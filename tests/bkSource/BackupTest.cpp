// The copies in Hist: the listing with a damaged copy, a restore and every point at which one can
// be cut, and the retention rule over a faked calendar.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "LocalDb/UErrors.h"
#include "Platform/PosixFileSystem.h"
#include "Tools/CfgFile/BaseOptions.h"
#include "bkSource/BookBackups.h"
#include "bkSource/SyncState.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every day's copy name from first to last, both included.
Names Days(TDateTime first, TDateTime last) {
  Names names;
  for (TDateTime day = first; day <= last; day += 1)
    names.push_back(FormatDateTime("yyyy-mm-dd", day, DefaultFormatSettings()));
  return names;
}

Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A book of one contact (the copy) that then got a second one (the book).
class BookBackupsTest : public BookTest {
protected:
  BookBackupsTest() {
    book->InsertContact({"Anna", "", "", "", "", ""});
    copyBytes = FileBytes(folder / "book.dat");
    book->InsertContact({"Bob", "", "", "", "", ""});
    bookBytes = FileBytes(folder / "book.dat");
    fs::create_directories(folder / "Hist");
  }
  fs::path Hist(const std::string& name) const { return folder / "Hist" / (name + ".dat"); }

  std::vector<char> copyBytes;
  std::vector<char> bookBytes;
};

TEST_F(BookBackupsTest, ListsCopiesNewestFirstAndADamagedOneAsUnreadable) {
  WriteBytes(Hist("2026-12-01"), copyBytes);
  WriteBytes(Hist("2026-12-03-101500"), bookBytes);
  WriteBytes(Hist("2026-12-01-2"), bookBytes);  // a further copy of a day
  WriteBytes(Hist("2026-12-05"), std::vector<char>(copyBytes.begin(), copyBytes.begin() + 100));
  for (const char* stranger : {"notes.txt", "2026-13-01.dat", "2026-12-01.dat.1234-0.new",
                               "2026-12-01-0.dat", "2026-12-01-1234.dat", "2026-12-01-250000.dat"})
    WriteBytes(folder / "Hist" / stranger, copyBytes);

  const std::vector<TBackupCopy> copies = TBookBackups(*book).List();
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0].Name, "2026-12-05");
  EXPECT_FALSE(copies[0].Readable());
  EXPECT_EQ(copies[0].Error, "Неверный размер заголовка файла");
  EXPECT_EQ(copies[1].Name, "2026-12-03-101500");
  EXPECT_EQ(copies[1].Contacts, 2);
  EXPECT_EQ(copies[1].Date, EncodeDate(2026, 12, 3) + EncodeTime(10, 15, 0));
  EXPECT_EQ(copies[2].Name, "2026-12-01-2");
  EXPECT_EQ(copies[2].Contacts, 2);
  EXPECT_EQ(copies[3].Name, "2026-12-01");
  EXPECT_EQ(copies[3].Contacts, 1);

  // Neither a damaged copy nor a missing one is restored, and nothing is written for them.
  for (const char* refused : {"2026-12-05", "2026-11-30", "notes"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(TBookBackups(*book).Restore(refused), EGeneral);
    EXPECT_EQ(FileBytes(folder / "book.dat"), bookBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Hist"), fs::directory_iterator()), 10);
    EXPECT_EQ(book->Table().RecordCount(), 2);
  }
  book->InsertContact({"Cleo", "", "", "", "", ""});  // the book is still open and held
}

TEST_F(BookBackupsTest, RestoreKeepsTheBookAsItWasAndOpensTheCopyHeld) {
  WriteBytes(Hist("2026-12-01"), copyBytes);
  const TSyncStateFile syncState(book->FileSystem(), book->DataFilePath());
  syncState.Save({"https://host/",
                  "",
                  "https://host/book/",
                  "token",
                  {{2, "u", "/book/2.vcf", "\"e\"", "d"}}});
  const std::string kept = TBookBackups(*book).Restore("2026-12-01");
  // The state spoke of Bob, whom the copy lacks: kept, it would have the next sync delete him
  // on the server. The account stays, to be offered again.
  EXPECT_EQ(syncState.Load(), (TSyncState{"https://host/", "", {}, {}, {}}));

  EXPECT_EQ(kept, "2026-12-10-120000");  // the clock stands at noon
  EXPECT_EQ(FileBytes(Hist(kept)), bookBytes);
  EXPECT_EQ(FileBytes(folder / "book.dat"), copyBytes);
  EXPECT_EQ(book->Table().RecordCount(), 1);
  EXPECT_EQ(book->CurrentContact().Name, "Anna");
  TBook other(folder.string());
  EXPECT_THROW(other.Open(false), EGeneral);
  // The kept copy is listed, and restoring it brings the book back.
  EXPECT_EQ(TBookBackups(*book).List().front().Name, kept);
  SetToday(2026, 12, 11);
  TBookBackups(*book).Restore(kept);
  EXPECT_EQ(FileBytes(folder / "book.dat"), bookBytes);
  EXPECT_EQ(book->Table().RecordCount(), 2);
}

// A copy kept from before the book became a Unicode book and a copy of the Unicode book are
// both read, and either can come back.
TEST_F(BookBackupsTest, CopiesOfBothTextEncodingsAreListedAndRestored) {
  book->InsertContact({"Zoë Ångström", "", "", "", "", ""});
  ASSERT_TRUE(book->IsUnicode());
  WriteBytes(Hist("2026-12-02"), FileBytes(folder / "book.dat"));
  WriteBytes(Hist("2026-12-01"), copyBytes);

  // With the copy that the change into a Unicode book kept, named after the file's last change.
  std::map<std::string, int> contacts;
  for (const TBackupCopy& copy : TBookBackups(*book).List()) contacts[copy.Name] = copy.Contacts;
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(contacts["2026-12-02"], 3);
  EXPECT_EQ(contacts["2026-12-01"], 1);
  contacts.erase("2026-12-01");
  contacts.erase("2026-12-02");
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts.begin()->second, 2);
  SetToday(2026, 12, 11);
  TBookBackups(*book).Restore("2026-12-01");
  EXPECT_FALSE(book->IsUnicode());
  EXPECT_EQ(TableNames(), (Names{"Anna"}));
  SetToday(2026, 12, 12);
  TBookBackups(*book).Restore("2026-12-02");
  EXPECT_TRUE(book->IsUnicode());
  EXPECT_EQ(book->Table().RecordCount(), 3);
}

// The process fails or dies at each write and flush of a restore in turn. Afterwards the data
// file is the old book or the restored copy, never a mix, it opens, and once it is the copy the
// old book is kept whole in Hist.
TEST_F(BookBackupsTest, ARestoreCutAtAnyStepLeavesTheOldBookOrTheCopyAndKeepsTheOld) {
  using TFault = TFaultyFileSystem::TFault;
  const auto bytes = [](const std::vector<char>& from) {
    return std::vector<std::uint8_t>(from.begin(), from.end());
  };
  const std::string data = "/book/book.dat";
  const std::string kept = "/book/Hist/2026-12-10-120000.dat";
  for (const TFault fault : {TFault::Fail, TFault::Crash, TFault::FailSync}) {
    int step = 1;
    for (;; ++step) {
      SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " at " << step);
      TFaultyFileSystem fileSystem;
      fileSystem.SetFile(data, bytes(bookBytes));
      fileSystem.SetFile("/book/Hist/2026-12-01.dat", bytes(copyBytes));
      TBook memoryBook("/book/", "book.dat", fileSystem);
      memoryBook.Open(false);
      fileSystem.Arm(fault, step);
      bool restored = false;
      try {
        TBookBackups(memoryBook).Restore("2026-12-01");
        restored = true;
      } catch (const EGeneral&) {
      }
      if (!fileSystem.Fired()) {
        EXPECT_TRUE(restored);
        EXPECT_EQ(fileSystem.File(data), bytes(copyBytes));
        break;
      }
      EXPECT_FALSE(restored);
      if (fault != TFault::Crash) {
        // A refusal leaves the old book open and unchanged.
        EXPECT_EQ(memoryBook.Table().RecordCount(), 2);
      }
      fileSystem.Restart();
      const std::vector<std::uint8_t> now = fileSystem.File(data);
      ASSERT_TRUE(now == bytes(bookBytes) || now == bytes(copyBytes));
      if (now == bytes(copyBytes)) {
        EXPECT_EQ(fileSystem.File(kept), bytes(bookBytes));
      }
      TBook reopened("/book/", "book.dat", fileSystem);
      EXPECT_NO_THROW(reopened.Open(false));
    }
    // The copy of the old book and the incoming copy (a write and a flush each) and the rename
    // were each cut: 3 writes, 2 flushes, 5 steps.
    const int cuts = fault == TFault::Fail ? 3 : fault == TFault::FailSync ? 2 : 5;
    EXPECT_EQ(step, cuts + 1);
  }
}

// On the real disk: a child process restoring is killed after each step of making the kept
// copy and of replacing the data file in turn.
TEST_F(BookBackupsTest, ARestoreKilledAfterAnyStepLeavesTheOldBookOrTheCopyAndKeepsTheOld) {
  WriteBytes(Hist("2026-12-01"), copyBytes);
  book->Close();
  const fs::path kept = Hist("2026-12-10-120000");
  int killedAfter = 1;
  for (;; ++killedAfter) {
    SCOPED_TRACE(killedAfter);
    WriteBytes(folder / "book.dat", bookBytes);
    fs::remove(kept);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int steps = 0;
      TPosixFileSystem fileSystem([&](TCreationStep) {
        if (++steps == killedAfter) raise(SIGKILL);
      });
      TBook childBook(folder.string(), "book.dat", fileSystem);
      childBook.Open(false);
      TBookBackups(childBook).Restore("2026-12-01");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::vector<char> now = FileBytes(folder / "book.dat");
    ASSERT_TRUE(now == bookBytes || now == copyBytes);
    if (now == copyBytes) {
      EXPECT_EQ(FileBytes(kept), bookBytes);
    }
    TBook reopened(folder.string());
    EXPECT_NO_THROW(reopened.Open(false));
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(now, copyBytes);
      break;
    }
  }
  // Six steps make the kept copy and six the incoming one beside the data file; a kill after the
  // last of them leaves the incoming copy, which the next restore removes first.
  EXPECT_EQ(killedAfter, 13);
}

TEST(BackupRetentionTest, KeepsTheLastDaysAndTheNewestCopyOfEachMonthBefore) {
  const TDateTime today = EncodeDate(2026, 12, 10);
  std::vector<TDatedCopy> copies;
  for (const std::string& name : Days(EncodeDate(2026, 6, 1), today))
    copies.push_back({name, *CopyDate(name + ".dat")});
  copies.push_back({"2026-11-25-093000", EncodeDate(2026, 11, 25) + EncodeTime(9, 30, 0)});

  struct TCase {
    TBackupRetention rule;
    Names kept;
  };
  Names byDefault = Days(EncodeDate(2026, 11, 11), today);
  byDefault.push_back("2026-11-25-093000");
  for (const char* month :
       {"2026-11-10", "2026-10-31", "2026-09-30", "2026-08-31", "2026-07-31", "2026-06-30"})
    byDefault.push_back(month);
  Names weekAndTwoMonths = Days(EncodeDate(2026, 12, 4), today);
  weekAndTwoMonths.insert(weekAndTwoMonths.end(), {"2026-12-03", "2026-11-30"});
  const TCase cases[] = {
      {{}, byDefault},
      {{7, 2}, weekAndTwoMonths},
      {{1, 1}, {"2026-12-10", "2026-12-09"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rule.KeepDays << " days, " << c.rule.KeepMonths << " months");
    const Names beyond = CopiesBeyondRetention(copies, c.rule, today + 0.5);
    Names kept;
    const std::set<std::string> gone(beyond.begin(), beyond.end());
    for (const TDatedCopy& copy : copies)
      if (!gone.contains(copy.Name)) kept.push_back(copy.Name);
    EXPECT_EQ(Sorted(kept), Sorted(c.kept));
  }

  // The newest copy stays however old it is.
  const std::vector<TDatedCopy> old = {{"2025-12-31", EncodeDate(2025, 12, 31)},
                                       {"2026-01-05", EncodeDate(2026, 1, 5)},
                                       {"2026-01-20", EncodeDate(2026, 1, 20)}};
  EXPECT_EQ(Sorted(CopiesBeyondRetention(old, {30, 1}, today)),
            (Names{"2025-12-31", "2026-01-05"}));
}

TEST(BackupRetentionTest, TheRuleIsReadFromTheSettingsWithDefaultsForWhatIsNoNumber) {
  const TTempFolder folder("vellumark-retention");
  const fs::path settings = folder.Path() / "book.cfg";
  struct TCase {
    const char* lines;
    int days;
    int months;
  };
  const TCase cases[] = {
      {"", 30, 0},
      {"[Backups]\r\nKeepDays=7\r\nKeepMonths=3\r\n", 7, 3},
      {"[backups]\r\nkeepdays= 12 \r\n", 12, 0},
      {"[Backups]\r\nKeepDays=0\r\nKeepMonths=-2\r\n", 30, 0},
      {"[Backups]\r\nKeepDays=1e3\r\nKeepMonths=two\r\n", 30, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.lines);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << c.lines;
    TCfgOptions options(settings.string());
    const TBackupRetention rule = ReadBackupRetention(options);
    EXPECT_EQ(rule.KeepDays, c.days);
    EXPECT_EQ(rule.KeepMonths, c.months);
  }
}

// A start every day from August to December, each after a change of the book: the copies of
// the last 30 days and one a month stay. A day whose copy the disk refuses removes nothing.
TEST_F(BookTest, StartCopiesOverAFakedCalendarKeepTheRule) {
  TFaultyFileSystem fileSystem;
  TBook memoryBook("/book/", "book.dat", fileSystem);
  TBookBackups backups(memoryBook);
  const auto start = [&](TDateTime day, bool copyRefused) {
    SetClock([day] { return day + 0.5; });
    memoryBook.Open(true);
    memoryBook.InsertContact({"Anna", "", "", "", "", ""});
    memoryBook.Close();
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(day, year, month, dayOfMonth);
    fileSystem.SetLastChange("/book/book.dat", NoonOf(year, month, dayOfMonth));
    if (copyRefused) fileSystem.Arm(TFaultyFileSystem::TFault::Fail, 1);
    backups.TakeStartCopy({}, Today());
    fileSystem.Disarm();
  };
  const auto listed = [&] {
    Names names;
    for (const TBackupCopy& copy : backups.List()) names.push_back(copy.Name);
    return Sorted(names);
  };
  for (TDateTime day = EncodeDate(2026, 8, 1); day <= EncodeDate(2026, 12, 9); day += 1)
    start(day, false);
  Names expected = Days(EncodeDate(2026, 11, 10), EncodeDate(2026, 12, 9));
  expected.insert(expected.end(), {"2026-08-31", "2026-09-30", "2026-10-31", "2026-11-09"});
  EXPECT_EQ(listed(), Sorted(expected));

  start(EncodeDate(2026, 12, 10), true);
  EXPECT_EQ(listed(), Sorted(expected));

  start(EncodeDate(2026, 12, 11), false);
  expected = Days(EncodeDate(2026, 11, 12), EncodeDate(2026, 12, 11));
  std::erase(expected, "2026-12-10");
  expected.insert(expected.end(), {"2026-08-31", "2026-09-30", "2026-10-31", "2026-11-11"});
  EXPECT_EQ(listed(), Sorted(expected));
}

}  // namespace
