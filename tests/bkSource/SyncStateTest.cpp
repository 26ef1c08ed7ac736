/*
 * Checks that a sync state saved beside a data file loads back unchanged, that a damaged state
 * file makes Load throw EGeneral and is left byte for byte as it was, and that a save cut at any
 * write, followed by a power loss, still loads as the old state or the new one. Each test runs on
 * a fresh TFaultyFileSystem, which can be armed to fail or crash at a chosen write.
 */
#include <gtest/gtest.h>

#include <random>

#include "LocalDb/UErrors.h"
#include "bkSource/SyncState.h"
#include "tests/LocalDb/FaultyFileSystem.h"

namespace {

TSyncState SampleState() {
  // The second entry puts a tab, a backslash and CR LF inside its uid and leaves its ETag empty,
  // so the round trip covers text the file must keep intact.
  return {"https://host/",
          "anna",
          "https://host/anna/contacts/",
          "http://radicale.org/ns/sync/1",
          {{7, "urn:uuid:1", "/anna/contacts/a b.vcf", "\"e1\"", "0011"},
           {12, "odd\tuid\\with\r\nbreaks", "/anna/contacts/x.vcf", "", "ff"}}};
}

void ExpectEqual(const TSyncState& a, const TSyncState& b) {
  EXPECT_EQ(a.Address, b.Address);
  EXPECT_EQ(a.User, b.User);
  EXPECT_EQ(a.Collection, b.Collection);
  EXPECT_EQ(a.SyncToken, b.SyncToken);
  ASSERT_EQ(a.Entries.size(), b.Entries.size());
  for (std::size_t i = 0; i < a.Entries.size(); ++i) {
    EXPECT_EQ(a.Entries[i].Key, b.Entries[i].Key);
    EXPECT_EQ(a.Entries[i].Uid, b.Entries[i].Uid);
    EXPECT_EQ(a.Entries[i].Path, b.Entries[i].Path);
    EXPECT_EQ(a.Entries[i].ETag, b.Entries[i].ETag);
    EXPECT_EQ(a.Entries[i].Digest, b.Entries[i].Digest);
  }
}

TEST(SyncStateTest, KeepsEveryValueThroughSaveAndLoadBesideTheDataFile) {
  TFaultyFileSystem files;
  const TSyncStateFile file(files, "/data/book.dat");
  // The state file sits beside the data file: /data/book.dat gives /data/book.sync.
  EXPECT_EQ(file.Path(), "/data/book.sync");
  EXPECT_TRUE(file.Load().Collection.empty()) << "never synced";
  file.Save(SampleState());
  ExpectEqual(file.Load(), SampleState());
}

TEST(SyncStateTest, ADamagedFileIsRefusedAndLeftAsItIs) {
  TFaultyFileSystem files;
  // Each text damages the file another way: an unknown first line, a card whose first field is 0,
  // a card with three fields instead of five, and an unknown line kind.
  const std::string texts[] = {"not a state\n", "vellumark-sync 1\ncard\t0\tu\tp\te\td\n",
                               "vellumark-sync 1\ncard\t1\tu\tp\n",
                               "vellumark-sync 1\nwhat\tnow\n"};
  for (const std::string& text : texts) {
    files.SetFile("/data/book.sync", std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_THROW(TSyncStateFile(files, "/data/book.dat").Load(), EGeneral) << text;
    const std::vector<std::uint8_t> after = files.File("/data/book.sync");
    EXPECT_EQ(std::string(after.begin(), after.end()), text);
  }
}

// A save cut at any write, or by a power loss, leaves the old state or the new one.
TEST(SyncStateTest, ASaveCutAnywhereLeavesTheOldStateOrTheNew) {
  TSyncState before = SampleState();
  TSyncState after = before;
  after.SyncToken = "http://radicale.org/ns/sync/2";
  after.Entries.push_back({20, "urn:uuid:3", "/anna/contacts/c.vcf", "\"e3\"", "aa"});
  std::mt19937 random(18);
  // Crashes the second save at write n for n = 1, 2, and so on; once the fault no longer fires,
  // that save ended before write n, so every one of its writes has been cut once.
  for (int n = 1;; ++n) {
    TFaultyFileSystem files;
    const TSyncStateFile file(files, "/data/book.dat");
    file.Save(before);
    files.Arm(TFaultyFileSystem::TFault::Crash, n);
    try {
      file.Save(after);
    } catch (const EGeneral&) {
    }
    const bool fired = files.Fired();
    files.PowerLoss(random);
    files.Restart();
    const TSyncState loaded = file.Load();
    if (loaded.SyncToken == before.SyncToken) {
      ExpectEqual(loaded, before);
    } else {
      ExpectEqual(loaded, after);
    }
    if (!fired) break;
  }
}

}  // namespace
