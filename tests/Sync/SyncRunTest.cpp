// The sync run in this process, with another client that writes between the sync's listing and
// its writes (through the progress report, which comes after each step of the book).

#include <gtest/gtest.h>

#include "LocalDb/UField.h"
#include "Sync/DavClient.h"
#include "Sync/SyncRun.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/VCardFormat.h"
#include "bkSource/VCardWriter.h"
#include "tests/Sync/SyncFixture.h"

namespace {

class SyncRunTest : public SyncFixture {
protected:
  void SetUp() override {
    SyncFixture::SetUp();
    if (IsSkipped()) return;
    RegisterEngineFieldClasses();
    book = std::make_unique<TBook>((folder.Path() / "a").string() + "/");
    std::filesystem::create_directories(folder.Path() / "a");
    book->Open(true);
    TDavAccount account;
    account.Url = Address();
    client = std::make_unique<TDavClient>(account);
  }
  void TearDown() override {
    book.reset();
    ClearFieldClassRegistry();
  }

  // A sync whose first step of the book runs meddle once.
  TSyncSummary SyncWith(const std::function<void()>& meddle = {}) {
    bool done = false;
    return TSyncRun(*book, *client,
                    [&](int, int) {
                      if (meddle && !std::exchange(done, true)) meddle();
                    })
        .Run();
  }

  // The book's contacts as bookctl lists them (the book is held here, so bookctl cannot).
  std::multiset<std::string> Lines() {
    std::multiset<std::string> lines;
    TTableBook& table = book->Table();
    for (table.First(); !table.Eof(); table.Next())
      lines.insert(CsvJoinLine(book->CurrentContact()));
    return lines;
  }

  std::unique_ptr<TBook> book;
  std::unique_ptr<TDavClient> client;
};

TEST_F(SyncRunTest, ACardChangedBetweenListingAndWritingIsMergedNotOverwritten) {
  book->InsertContact({"Ann Lee", "", "", "111", "", "first"});
  SyncWith();
  const std::string ann = PathOfName("Ann Lee");
  book->GoToKey(1);
  book->EditContact({"Ann Lee", "", "", "111", "", "book note"});
  // A new card gives the sync a step in the book before it writes Ann's card.
  other->Put(std::string(Collection) + "eve.vcf", CardText("eve", "Eve", "5"));
  const TSyncSummary summary = SyncWith([&] {
    const TDavReply card = other->Get(ann);
    std::string text = card.Body.toStdString();
    text.replace(text.find("NOTE:first"), 10, "NOTE:server note");
    ASSERT_EQ(other->Put(ann, text, card.ETag).Status, 201);
  });
  EXPECT_EQ(summary.Conflicts, 1);
  EXPECT_EQ(Lines(),
            (std::multiset<std::string>{"Ann Lee;;;1-11;;server note",
                                        "Ann Lee (conflict copy);;;1-11;;book note", "Eve;;;5;;"}));
  EXPECT_EQ(Cards().size(), 3U);
  // The sync finds contacts in key order; the book's name order comes back after it.
  EXPECT_EQ(book->Table().GetIndex(), &book->Table().IndName);
}

TEST_F(SyncRunTest, ACardWhoseUidTheServerHoldsElsewhereIsLinkedNotSentTwice) {
  book->InsertContact({"Ann Lee", "", "", "111", "", ""});
  const std::string uid = VCardUid(VCardBookIdentity(*book), book->CurrentKey());
  other->Put(std::string(Collection) + "eve.vcf", CardText("eve", "Eve", "5"));
  // As a sync cut off after its upload would have left it, under a path of another client's.
  const TSyncSummary summary = SyncWith([&] {
    other->Put(std::string(Collection) + "elsewhere.vcf", CardText(uid, "Ann Lee", "1-11"));
  });
  EXPECT_EQ(summary.ServerAdded, 0);
  EXPECT_EQ(Cards().size(), 2U);
  EXPECT_EQ(SyncWith().ServerAdded, 0);
  EXPECT_EQ(Cards().size(), 2U);
  EXPECT_EQ(Lines().size(), 2U);
}

}  // namespace
