// Nothing acknowledged is ever lost: every single write of an append, rewrite, delete and
// EmptyFile is failed, cut short (the process dies) or lost in a power failure, one after
// another, and the file must open again holding every record whose operation had returned,
// no key twice, and the interrupted change either whole or not at all. The open itself writes
// nothing, and the next append, which writes over whatever the crash left uncounted, keeps
// every record the open found.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"
#include "tests/LocalDb/EngineFixture.h"
#include "tests/LocalDb/FaultyFileSystem.h"

namespace {

const std::string kPath = "/mem/book.dat";
constexpr int kImageSize = kContactRecordSize - 8;

using TImage = std::vector<std::uint8_t>;
// Live records by key.
using TContents = std::map<std::int32_t, TImage>;

int RecordCountOf(const TImage& file) { return Int32At(file, 20); }
std::size_t RecordAt(int k) { return kContactHeaderSize + static_cast<std::size_t>(k) * kContactRecordSize; }

// The live records of a contact file as its header counts them, read straight from the bytes.
TContents LiveRecords(const TImage& file) {
  TContents live;
  for (int k = 0; k < RecordCountOf(file); ++k) {
    if (Int32At(file, RecordAt(k)) != 0) continue;
    const auto image = file.begin() + static_cast<std::ptrdiff_t>(RecordAt(k) + 8);
    live[Int32At(file, RecordAt(k) + 8)] = TImage(image, image + kImageSize);
  }
  return live;
}

// The largest key of any record in the file, deleted ones included.
std::int32_t LargestKey(const TImage& file) {
  std::int32_t largest = 0;
  for (int k = 0; k < RecordCountOf(file); ++k) largest = std::max(largest, Int32At(file, RecordAt(k) + 8));
  return largest;
}

// What the table holds in memory; a key found twice is a failure.
TContents TableContents(TTable& table) {
  TContents contents;
  for (int i = 0; i < table.RecordCount(); ++i) {
    const std::uint8_t* image = table.GetCellData(i, 0);
    const bool added = contents.emplace(ReadInt32(image), TImage(image, image + kImageSize)).second;
    EXPECT_TRUE(added) << "key " << ReadInt32(image) << " twice";
  }
  return contents;
}

struct TOperation {
  const char* name;
  std::function<void(ContactTable&)> run;
  // Runs the operation again after a failure reported by `run`.
  std::function<void(ContactTable&)> retry;
  // The writes (a truncate is one) and flushes it makes when nothing fails.
  int writes;
  int flushes;
};

void Post(ContactTable& contact) { contact.table.Post(); }

// Three contacts kept in a batch and committed as one step; the batch stays open after a failed
// commit, so the retry keeps them again.
void KeepAndCommitThree(ContactTable& contact) {
  for (const char* name : {"Yankee", "Bravo", "Echo"}) {
    contact.table.Insert();
    contact.schema.name.SetAsString(name);
    contact.table.Post();
  }
  contact.table.CommitBatch();
  contact.table.EndBatch();
}

// The table is in name order: Alpha, Charlie, Delta (Bravo is deleted).
const std::vector<TOperation>& Operations() {
  static const std::vector<TOperation> operations = {
      {"append",
       [](ContactTable& c) {
         c.table.Insert();
         c.schema.name.SetAsString("Carol");
         c.schema.mobile.SetAsString("555-0100");
         c.table.Post();
       },
       Post, 2, 2},
      {"rewrite",  // Alpha moves from the first place of the name order to the last
       [](ContactTable& c) {
         c.table.First();
         c.table.Edit();
         c.schema.name.SetAsString("Zulu");
         c.schema.note.SetAsString(std::string(200, 'n'));
         c.table.Post();
       },
       Post, 1, 1},
      {"delete",
       [](ContactTable& c) {
         c.table.GoTo(2);
         c.table.Delete();
       },
       [](ContactTable& c) { c.table.Delete(); }, 2, 1},
      {"empty", [](ContactTable& c) { c.table.EmptyFile(); }, [](ContactTable& c) { c.table.EmptyFile(); }, 2, 2},
      {"batch",
       [](ContactTable& c) {
         c.table.BeginBatch();
         KeepAndCommitThree(c);
       },
       KeepAndCommitThree, 2, 2},
  };
  return operations;
}

// A rewrite in place that a power loss cut short leaves each sector of the record new or old:
// every byte is the record's new one or its old one.
bool TornRewrite(const TContents& found, const TContents& before, const TContents& after) {
  if (found.size() != before.size()) return false;
  for (const auto& [key, image] : found) {
    const auto old = before.find(key);
    const auto fresh = after.find(key);
    if (old == before.end() || fresh == after.end()) return false;
    for (std::size_t i = 0; i < image.size(); ++i) {
      if (image[i] != fresh->second[i] && image[i] != old->second[i]) return false;
    }
  }
  return true;
}

class FaultInjection : public ::testing::Test {
protected:
  void SetUp() override {
    ContactTable contact(kPath, fileSystem_);
    contact.Open(true);
    for (const char* name : {"Alpha", "Delta", "Charlie", "Bravo"}) contact.Add(name, "123-45-67");
    contact.table.GoTo(3);
    contact.table.Delete();
    contact.table.CloseTable();
    initial_ = fileSystem_.File(kPath);
  }

  // A table over a fresh copy of the small contact file, in name order.
  std::unique_ptr<ContactTable> OpenInitial() {
    fileSystem_.SetFile(kPath, initial_);
    auto contact = std::make_unique<ContactTable>(kPath, fileSystem_);
    contact->Open(false);
    contact->table.SetIndex(&contact->byName);
    return contact;
  }

  // Runs the operation with no fault: the contents it leaves, and its writes and flushes.
  TContents CleanRun(const TOperation& operation) {
    auto contact = OpenInitial();
    fileSystem_.Arm(TFaultyFileSystem::TFault::None, 0);
    operation.run(*contact);
    EXPECT_EQ(fileSystem_.Writes(), operation.writes) << operation.name;
    EXPECT_EQ(fileSystem_.Syncs(), operation.flushes) << operation.name;
    cleanSteps_ = fileSystem_.Writes() + fileSystem_.Syncs();
    return TableContents(contact->table);
  }

  // After a crash: the file opens without being written to, holds no key twice, nothing whose
  // operation returned is lost, and the interrupted change is whole or absent. An append then
  // keeps everything that was found.
  // Returns what was found: 0 the file as before, 1 as after, 2 a torn rewrite.
  int CheckReopens(const TOperation& operation, bool returned, const TContents& after) {
    const TContents before = LiveRecords(initial_);
    const TImage left = fileSystem_.File(kPath);
    TContents found;
    {
      ContactTable contact(kPath, fileSystem_);
      try {
        contact.Open(false);
      } catch (const EGeneral& error) {
        ADD_FAILURE() << "refused: " << error.what();
        return -1;
      }
      found = TableContents(contact.table);
      EXPECT_GT(contact.schema.id.NextKey(), LargestKey(left));
      contact.table.CloseTable();
      EXPECT_EQ(fileSystem_.File(kPath), left) << "the open wrote to the file";
    }
    ExpectAnAppendKeeps(found);
    if (returned) {
      EXPECT_EQ(found, after);
    }
    if (found == after) return 1;
    if (found == before) return 0;
    EXPECT_TRUE(std::string(operation.name) == "rewrite" && TornRewrite(found, before, after));
    return 2;
  }

  // Appends to the file as it is and reopens it: the records found before are all there, with one
  // more, whatever the crash had left beyond the counted records.
  void ExpectAnAppendKeeps(const TContents& found) {
    {
      ContactTable contact(kPath, fileSystem_);
      contact.Open(false);
      contact.Add("Echo");
    }
    ContactTable contact(kPath, fileSystem_);
    ASSERT_NO_THROW(contact.Open(false));
    TContents now = TableContents(contact.table);
    EXPECT_EQ(now.size(), found.size() + 1);
    for (const auto& [key, image] : found) {
      const auto kept = now.find(key);
      EXPECT_TRUE(kept != now.end() && kept->second == image) << "record " << key << " lost by the append";
    }
    contact.table.CloseTable();
  }

  TFaultyFileSystem fileSystem_;
  TImage initial_;
  int cleanSteps_ = 0;
};

// A write or a flush refused by the disk: the operation reports it, the table in memory and the
// file stay as they were, and running it again succeeds once, without a record twice.
TEST_F(FaultInjection, FailedWriteOrFlushIsReportedUndoneAndRetriable) {
  using TFault = TFaultyFileSystem::TFault;
  for (const TOperation& operation : Operations()) {
    const TContents after = CleanRun(operation);
    for (const TFault fault : {TFault::Fail, TFault::FailSync}) {
      int injected = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(operation.name) + (fault == TFault::Fail ? " write " : " flush ") +
                     std::to_string(n));
        auto contact = OpenInitial();
        fileSystem_.Arm(fault, n);
        bool returned = false;
        try {
          operation.run(*contact);
          returned = true;
        } catch (const EGeneral&) {
        }
        const bool fired = fileSystem_.Fired();
        fileSystem_.Disarm();
        const TContents inMemory = TableContents(contact->table);
        EXPECT_EQ(inMemory, LiveRecords(fileSystem_.File(kPath)));
        if (returned) {
          // Only a step after the change was safely on the disk may fail unreported.
          EXPECT_EQ(inMemory, after);
        } else {
          EXPECT_EQ(fileSystem_.File(kPath), initial_);
          ASSERT_NO_THROW(operation.retry(*contact));
          EXPECT_EQ(TableContents(contact->table), after);
        }
        contact.reset();
        CheckReopens(operation, true, after);
        if (!fired) break;
        ++injected;
      }
      EXPECT_EQ(injected, fault == TFault::Fail ? operation.writes : operation.flushes) << operation.name;
    }
  }
}

// The process dies in the middle of a write, having stored only some of its bytes.
TEST_F(FaultInjection, ProcessDiesInTheMiddleOfAnyWrite) {
  for (const TOperation& operation : Operations()) {
    const TContents after = CleanRun(operation);
    for (const std::int64_t keep : {0, 1 << 20}) {
      int injected = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(operation.name) + " write " + std::to_string(n) + " keeping " +
                     std::to_string(keep));
        bool returned = false;
        {
          auto contact = OpenInitial();
          fileSystem_.Arm(TFaultyFileSystem::TFault::Cut, n, keep);
          try {
            operation.run(*contact);
            returned = true;
          } catch (const EGeneral&) {
          }
          // A process that died returned nothing to anyone, whatever the engine did next.
          EXPECT_TRUE(returned || fileSystem_.Fired());
          injected += fileSystem_.Fired();
          returned = returned && !fileSystem_.Fired();
          fileSystem_.Restart();
        }
        CheckReopens(operation, returned, after);
        if (returned) break;
      }
      EXPECT_EQ(injected, operation.writes) << operation.name;
    }
  }
}

// The power fails at a random step; of the writes since the last flush any subset reaches the
// disk, in any order, each whole or only some of its sectors.
TEST_F(FaultInjection, PowerLossAtAnyStep) {
  std::mt19937 random(20240601);
  for (const TOperation& operation : Operations()) {
    const TContents after = CleanRun(operation);
    int outcomes[3] = {};
    int injected = 0;
    for (int trial = 0; trial < 2000; ++trial) {
      const int step = 1 + static_cast<int>(random() % static_cast<unsigned>(cleanSteps_ + 1));
      SCOPED_TRACE(std::string(operation.name) + " power lost at step " + std::to_string(step) +
                   ", trial " + std::to_string(trial));
      bool returned = false;
      {
        auto contact = OpenInitial();
        fileSystem_.Arm(TFaultyFileSystem::TFault::Crash, step);
        try {
          operation.run(*contact);
          returned = true;
        } catch (const EGeneral&) {
        }
        injected += fileSystem_.Fired();
        fileSystem_.PowerLoss(random);
      }
      const int outcome = CheckReopens(operation, returned, after);
      if (outcome >= 0) ++outcomes[outcome];
    }
    std::printf("%-8s after power loss: %d as before, %d as after, %d torn\n", operation.name,
                outcomes[0], outcomes[1], outcomes[2]);
    // Steps are drawn from one past the last, so most trials, not all, cut the operation short.
    EXPECT_GT(injected, 1000) << operation.name;
  }
}

// The in-memory file system keeps the engine's exclusive open, and a dead process's handles go.
TEST_F(FaultInjection, OpenFileCannotBeOpenedAgainUntilItsProcessIsGone) {
  auto first = OpenInitial();
  ContactTable second(kPath, fileSystem_);
  try {
    second.Open(false);
    ADD_FAILURE() << "opened twice";
  } catch (const EGeneral& error) {
    EXPECT_STREQ(error.what(), "Ошибка открытия файла");
  }
  fileSystem_.Restart();
  EXPECT_NO_THROW(second.Open(false));
}

// Files as a crash can leave them, and files whose header has lost records: the first open as
// the records beyond the count say, the second are refused. Either way the open leaves the file
// as it was.
TEST_F(FaultInjection, FilesLeftByACrashOrWithADamagedCount) {
  // The record an append of key 5 writes before its header: the first record with that key.
  const auto uncounted = [this](std::size_t bytes) {
    TImage record(initial_.begin() + static_cast<std::ptrdiff_t>(RecordAt(0)),
                  initial_.begin() + static_cast<std::ptrdiff_t>(RecordAt(1)));
    PutInt32(record, 8, 5);
    record.resize(bytes);
    return record;
  };
  const auto append = [](TImage& file, const TImage& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
  struct TCase {
    const char* name;
    std::function<void(TImage&)> damage;
    const char* refusal;     // null when the file must open
    std::int32_t nextKey;    // the key the next record gets
    std::size_t liveRecords;
  };
  const TCase cases[] = {
      {"an append's record, uncounted", [&](TImage& f) { append(f, uncounted(kContactRecordSize)); }, nullptr, 5, 3},
      {"part of an uncounted record", [&](TImage& f) { append(f, uncounted(100)); }, nullptr, 5, 3},
      {"an uncounted record and part of another", [&](TImage& f) { append(f, uncounted(kContactRecordSize)); append(f, uncounted(20)); }, nullptr, 5, 3},
      // The header and key descriptor of an emptying reached the disk, its truncation did not.
      {"an emptying before its truncation", [](TImage& f) { PutInt32(f, 20, 0); PutInt32(f, 24, 0); PutInt32(f, 32 + 32, 1); }, nullptr, 1, 0},
      // The header counted the new record but its descriptor still hands out its key; the
      // largest key belongs to a deleted record, whose key is never given again either.
      {"NextKey behind the keys", [](TImage& f) { PutInt32(f, 32 + 32, 3); }, nullptr, 5, 3},
      {"NextKey at a deleted key", [](TImage& f) { PutInt32(f, 32 + 32, 4); }, nullptr, 5, 3},
      {"the last record cut by a byte", [](TImage& f) { f.pop_back(); }, "Неверное количество записей", 0, 0},
      {"a counted record missing", [](TImage& f) { f.resize(RecordAt(3)); }, "Неверное количество записей", 0, 0},
      {"a count of 4 flipped to 2", [](TImage& f) { PutInt32(f, 20, 2); PutInt32(f, 24, 0); }, "Неверное количество записей", 0, 0},
      {"an uncounted record with a key handed out before", [&](TImage& f) { TImage r = uncounted(kContactRecordSize); PutInt32(r, 8, 4); append(f, r); }, "Неверное количество записей", 0, 0},
      // A power loss kept some sectors of a batch's write and lost others.
      {"zeros beyond the records", [](TImage& f) { f.resize(f.size() + 3 * kContactRecordSize); }, nullptr, 5, 3},
      {"an uncounted record whose beginning never arrived", [&](TImage& f) { TImage r = uncounted(kContactRecordSize); std::fill(r.begin(), r.begin() + 200, 0); append(f, r); }, nullptr, 5, 3},
      {"zeros, then the batch's second record", [&](TImage& f) { TImage r = uncounted(kContactRecordSize); PutInt32(r, 8, 6); append(f, TImage(kContactRecordSize, 0)); append(f, r); }, nullptr, 5, 3},
      {"bytes that are no record", [](TImage& f) { f.resize(f.size() + kContactRecordSize, 0x41); }, "Неверное количество записей", 0, 0},
      {"an uncounted record marked with neither mark", [&](TImage& f) { TImage r = uncounted(kContactRecordSize); PutInt32(r, 0, 1); append(f, r); }, "Неверное количество записей", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TImage damaged = initial_;
    c.damage(damaged);
    fileSystem_.SetFile(kPath, damaged);
    TContents found;
    {
      ContactTable contact(kPath, fileSystem_);
      if (c.refusal != nullptr) {
        EXPECT_EQ(FailureOf([&] { contact.Open(false); }), c.refusal);
        EXPECT_EQ(fileSystem_.File(kPath), damaged);
        continue;
      }
      ASSERT_NO_THROW(contact.Open(false));
      found = TableContents(contact.table);
      EXPECT_EQ(found.size(), c.liveRecords);
      EXPECT_EQ(contact.schema.id.NextKey(), c.nextKey);
    }
    EXPECT_EQ(fileSystem_.File(kPath), damaged);
    ExpectAnAppendKeeps(found);
  }
}

// A crash left three uncounted records; a batch of one writes over the first and cuts off the
// rest with its first flush, so no record with a key below the stored NextKey stays behind it.
TEST_F(FaultInjection, ABatchCutsOffAnUncountedTailLongerThanItself) {
  TImage crashed = initial_;
  for (const std::int32_t key : {5, 6, 7}) {
    TImage record(initial_.begin() + static_cast<std::ptrdiff_t>(RecordAt(0)),
                  initial_.begin() + static_cast<std::ptrdiff_t>(RecordAt(1)));
    PutInt32(record, 8, key);
    crashed.insert(crashed.end(), record.begin(), record.end());
  }
  fileSystem_.SetFile(kPath, crashed);
  {
    ContactTable contact(kPath, fileSystem_);
    contact.Open(false);
    contact.table.BeginBatch();
    contact.Add("Foxtrot");
    contact.table.CommitBatch();
  }
  const TImage written = fileSystem_.File(kPath);
  EXPECT_EQ(written.size(), RecordAt(5));
  EXPECT_EQ(LiveRecords(written).size(), 4u);
  EXPECT_EQ(Int32At(written, RecordAt(4) + 8), 5);
  EXPECT_EQ(Int32At(written, 32 + 32), 6);
}

}  // namespace
