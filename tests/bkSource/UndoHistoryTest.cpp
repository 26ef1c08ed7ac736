// The undo history: each kind of change undone and redone, checked against what the data file
// holds, steps that find a contact brought back under a new key, and a replay the disk refuses
// half way.
#include <gtest/gtest.h>

#include <functional>

#include "LocalDb/UErrors.h"
#include "bkSource/ContactBatch.h"
#include "bkSource/KeyOrderScope.h"
#include "bkSource/SyncState.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UndoHistory.h"
#include "tests/LocalDb/FaultyFileSystem.h"
#include "tests/bkSource/BookFixture.h"

namespace {

class UndoHistoryTest : public BookTest {
protected:
  UndoHistoryTest() {
    book->InsertContact({"Anna", "0441112233", "", "", "01.02.1990", "first"});
    book->InsertContact({"Bob", "", "0445556677", "", "", ""});
    history = std::make_unique<TUndoHistory>(*book);
  }
  ~UndoHistoryTest() override { history.reset(); }

  std::vector<std::string> OnDisk() const { return ContactsOnDisk(folder / "book.dat"); }
  void GoTo(const std::string& name) { book->FindName(name); }

  std::unique_ptr<TUndoHistory> history;
};

TEST_F(UndoHistoryTest, EachKindOfChangeIsUndoneAndRedoneOnTheDisk) {
  struct TCase {
    const char* name;
    TUndoKind kind;
    std::function<void()> change;
    bool sameBytesAfterUndo;  // an edit is rewritten in place; other changes leave a deleted record
  };
  const TCase cases[] = {
      {"add", TUndoKind::Add,
       [this] {
         book->InsertContact({"Cleo", "", "", "0671234567", "", "n"});
       },
       false},
      {"edit", TUndoKind::Edit,
       [this] {
         GoTo("Anna");
         book->EditContact({"Anna Lee", "", "0440000000", "", "03.04.1985", "changed"});
       },
       true},
      {"delete", TUndoKind::Delete,
       [this] {
         GoTo("Bob");
         book->DeleteContact();
       },
       false},
      {"import", TUndoKind::Import,
       [this] {
         const TUndoStepScope step(*history, TUndoKind::Import);
         for (const char* name : {"Dana", "Emil", "Fedir"})
           book->InsertContact({name, "", "", "", "", ""});
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    history->Clear();
    const std::vector<std::string> before = OnDisk();
    const std::vector<char> bytesBefore = FileBytes(folder / "book.dat");
    c.change();
    const std::vector<std::string> after = OnDisk();
    ASSERT_NE(after, before);
    ASSERT_TRUE(history->CanUndo());
    EXPECT_EQ(history->UndoKind(), c.kind);

    history->Undo();
    EXPECT_EQ(OnDisk(), before);
    if (c.sameBytesAfterUndo) {
      EXPECT_EQ(FileBytes(folder / "book.dat"), bytesBefore);
    }
    EXPECT_FALSE(history->CanUndo());
    ASSERT_TRUE(history->CanRedo());
    EXPECT_EQ(history->RedoKind(), c.kind);

    history->Redo();
    EXPECT_EQ(OnDisk(), after);
    // Back and forth once more: a contact brought back under a new key is still found.
    history->Undo();
    EXPECT_EQ(OnDisk(), before);
    history->Redo();
    EXPECT_EQ(OnDisk(), after);
    history->Undo();  // the next case starts from the two contacts
  }
}

// An edit, then a delete of the same contact; the delete's undo brings it back under a new key,
// which the edit's undo must find. The language changes in between, so the birthday is replayed
// in another date format.
TEST_F(UndoHistoryTest, OlderStepsFollowAContactBroughtBackAndTheLanguage) {
  const std::vector<std::string> original = OnDisk();
  GoTo("Anna");
  book->EditContact({"Anna", "0441112233", "", "", "05.06.1991", "second"});
  GoTo("Anna");
  book->DeleteContact();
  const std::vector<std::string> last = OnDisk();

  SelectLanguage(0);
  history->Undo();
  history->Undo();
  EXPECT_FALSE(history->CanUndo());
  SelectLanguage(2);
  EXPECT_EQ(OnDisk(), original);
  history->Redo();
  history->Redo();
  EXPECT_EQ(OnDisk(), last);
  EXPECT_FALSE(history->CanRedo());
}

TEST_F(UndoHistoryTest, ANewChangeDropsWhatCouldBeRedoneAndEmptyStepsAreNotKept) {
  book->InsertContact({"Cleo", "", "", "", "", ""});
  history->Undo();
  ASSERT_TRUE(history->CanRedo());
  book->InsertContact({"Dana", "", "", "", "", ""});
  EXPECT_FALSE(history->CanRedo());

  history->Undo();
  EXPECT_FALSE(history->CanUndo());
  { const TUndoStepScope nothing(*history, TUndoKind::Import); }
  EXPECT_FALSE(history->CanUndo());
  // A refused change reaches no step.
  EXPECT_ANY_THROW(book->InsertContact({"Emil", "", "", "", "31.02.2000", ""}));
  EXPECT_FALSE(history->CanUndo());
}

// Undoing or redoing a sync forgets what the sync state knows of the cards, so that the next
// sync matches afresh rather than deleting on the server what the replay took away; the account
// stays, and other steps leave the state alone.
TEST_F(UndoHistoryTest, ASyncUndoneOrRedoneForgetsTheSyncState) {
  const TSyncStateFile stateFile(book->FileSystem(), book->DataFilePath());
  const TSyncState state{"https://dav.example/",
                         "anna",
                         "https://dav.example/anna/",
                         "token-1",
                         {{1, "uid-1", "/anna/1.vcf", "\"e1\"", "0123456789abcdef"}}};
  const auto syncStep = [&] {
    const TUndoStepScope step(*history, TUndoKind::Sync);
    book->InsertContact({"Cleo", "", "", "", "", ""});
  };
  syncStep();
  stateFile.Save(state);
  book->InsertContact({"Dana", "", "", "", "", ""});
  history->Undo();
  EXPECT_EQ(stateFile.Load(), state);
  history->Undo();
  const TSyncState forgotten{state.Address, state.User, {}, {}, {}};
  EXPECT_EQ(stateFile.Load(), forgotten);
  stateFile.Save(state);
  history->Redo();
  EXPECT_EQ(stateFile.Load(), forgotten);
}

// A replay stopped half way, each way, in a book sorted by birthday: what was replayed becomes a
// step of the other list, the rest stays for the next replay, and the user's order survives the
// key order that a replay of many changes works in.
TEST_F(UndoHistoryTest, AStoppedReplayLeavesTheRestForTheNextOne) {
  const std::vector<std::string> before = OnDisk();
  {
    const TUndoStepScope step(*history, TUndoKind::Import);
    for (const char* name : {"Dana", "Emil", "Fedir", "Galyna"})
      book->InsertContact({name, "", "", "", "", ""});
  }
  const std::vector<std::string> after = OnDisk();
  TTableBook& table = book->Table();
  table.SetIndex(&table.IndBirthDay);
  const auto stopAfter = [](int last) { return [last](int done) { return done < last; }; };

  // Undo: one delete per change, stopped after three.
  history->Undo(stopAfter(3));
  EXPECT_EQ(OnDisk().size(), before.size() + 1);
  EXPECT_EQ(history->UndoSize(), 1);
  EXPECT_EQ(history->RedoSize(), 3);
  EXPECT_EQ(table.GetIndex(), &table.IndBirthDay);
  history->Undo();
  EXPECT_EQ(OnDisk(), before);

  // Redo: the first contact back alone, then the other three as one batch, stopped after one.
  history->Redo();
  history->Redo(stopAfter(1));
  EXPECT_EQ(OnDisk().size(), before.size() + 2);
  EXPECT_EQ(history->RedoSize(), 2);
  EXPECT_EQ(history->UndoSize(), 1);
  EXPECT_EQ(table.GetIndex(), &table.IndBirthDay);
  history->Redo();
  EXPECT_EQ(OnDisk(), after);
  EXPECT_FALSE(history->CanRedo());

  // Every part is a step of its own now, each undone whole.
  for (int step = 0; step < 3; ++step) history->Undo();
  EXPECT_EQ(OnDisk(), before);
  EXPECT_FALSE(history->CanUndo());
}

// In key order a contact is found by one search: a key that no live contact has is refused, not
// taken for its neighbour.
TEST_F(UndoHistoryTest, InKeyOrderAKeyIsFoundBySearch) {
  GoTo("Bob");
  const std::int32_t bob = book->CurrentKey();
  GoTo("Anna");
  const std::int32_t anna = book->CurrentKey();
  book->DeleteContact();
  const TKeyOrderScope keyOrder(*book);
  book->GoToKey(bob);
  EXPECT_EQ(book->CurrentContact().Name, "Bob");
  EXPECT_THROW(book->GoToKey(anna), EGeneral);
  EXPECT_THROW(book->GoToKey(bob + 100), EGeneral);
}

// The disk refuses the second of three deletes that undo an import: the one delete that worked
// can be redone, the two contacts still there can still be undone, and afterwards the book
// holds what it held before the import and after it again.
// A book on the engine's fault file system, opened empty.
class UndoHistoryFaultTest : public BookTest {
protected:
  using TFault = TFaultyFileSystem::TFault;
  UndoHistoryFaultTest() { memoryBook.Open(true); }

  TFaultyFileSystem fileSystem;
  TBook memoryBook{"/book/", "book.dat", fileSystem};
};

TEST_F(UndoHistoryFaultTest, AReplayRefusedHalfWayLeavesBothListsMatchingTheBook) {
  memoryBook.InsertContact({"Anna", "", "", "", "", ""});
  TUndoHistory memoryHistory(memoryBook);
  const auto names = [this] {
    std::vector<std::string> list;
    for (int i = 0; i < memoryBook.Table().RecordCount(); ++i)
      list.push_back(memoryBook.Table().GetCellText(i, TTableBook::FieldName));
    return list;
  };
  {
    const TUndoStepScope step(memoryHistory, TUndoKind::Import);
    for (const char* name : {"Bob", "Cleo", "Dana"})
      memoryBook.InsertContact({name, "", "", "", "", ""});
  }

  fileSystem.Arm(TFault::Fail, 3);  // a delete writes the mark and the header
  EXPECT_ANY_THROW(memoryHistory.Undo());
  ASSERT_TRUE(fileSystem.Fired());
  fileSystem.Disarm();
  EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Bob", "Cleo"}));
  ASSERT_TRUE(memoryHistory.CanRedo());
  ASSERT_TRUE(memoryHistory.CanUndo());

  memoryHistory.Undo();
  EXPECT_EQ(names(), (std::vector<std::string>{"Anna"}));
  EXPECT_FALSE(memoryHistory.CanUndo());
  memoryHistory.Redo();
  memoryHistory.Redo();
  EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Bob", "Cleo", "Dana"}));
  EXPECT_FALSE(memoryHistory.CanRedo());
}

// An import redone goes back into the book as one batch, its extras saved once before the
// commit. Refused, it leaves nothing in the book and the whole step to redo; redone then, the
// contacts come back with their extras, and undoing it finds them under their new keys.
TEST_F(UndoHistoryFaultTest, AnImportRedoneIsOneBatchThatLeavesNothingWhenRefused) {
  TUndoHistory memoryHistory(memoryBook);
  {
    const TUndoStepScope step(memoryHistory, TUndoKind::Import);
    for (const char* name : {"Bob", "Cleo", "Dana"})
      memoryBook.InsertContact({name, "", "", "", "", ""},
                               {{VCardParseContentLine(std::string("NICKNAME:") + name)}});
  }
  memoryHistory.Undo();
  ASSERT_EQ(memoryBook.Table().RecordCount(), 0);
  const int writesBefore = fileSystem.Writes();
  memoryHistory.Redo();
  // One save of the extras (a write and a rename) and one commit (records, then the header).
  EXPECT_LE(fileSystem.Writes() - writesBefore, 4);
  memoryHistory.Undo();

  fileSystem.Arm(TFault::Fail, 3);  // the commit's records
  EXPECT_ANY_THROW(memoryHistory.Redo());
  ASSERT_TRUE(fileSystem.Fired());
  fileSystem.Disarm();
  EXPECT_EQ(memoryBook.Table().RecordCount(), 0);
  EXPECT_FALSE(memoryHistory.CanUndo());
  memoryHistory.Redo();
  ASSERT_EQ(memoryBook.Table().RecordCount(), 3);
  memoryBook.FindName("Cleo");
  const TContactExtras* extras = memoryBook.Extras().Find(memoryBook.CurrentKey());
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(VCardContentLine(extras->Properties.at(0)), "NICKNAME:Cleo");
  memoryHistory.Undo();
  EXPECT_EQ(memoryBook.Table().RecordCount(), 0);
  EXPECT_EQ(memoryBook.Extras().Count(), 0u);
}

// An import keeps its contacts in memory until their chunk is committed: only what reached the
// disk becomes part of the step, so undoing it never looks for a contact the disk refused (whose
// key the book gives out again).
TEST_F(UndoHistoryFaultTest, AnImportStepHoldsOnlyTheChunksThatReachedTheDisk) {
  TUndoHistory memoryHistory(memoryBook);
  {
    const TUndoStepScope step(memoryHistory, TUndoKind::Import);
    TContactBatch batch(memoryBook);
    batch.Add({"Bob", "", "", "", "", ""});
    batch.Commit();
    batch.Add({"Cleo", "", "", "", "", ""});
    fileSystem.Arm(TFault::Fail, 1);
    EXPECT_ANY_THROW(batch.Commit());
    ASSERT_TRUE(fileSystem.Fired());
    fileSystem.Disarm();
  }
  ASSERT_EQ(memoryBook.Table().RecordCount(), 1);

  memoryHistory.Undo();
  EXPECT_EQ(memoryBook.Table().RecordCount(), 0);
  EXPECT_FALSE(memoryHistory.CanUndo());
  memoryHistory.Redo();
  ASSERT_EQ(memoryBook.Table().RecordCount(), 1);
  EXPECT_EQ(memoryBook.Table().GetCellText(0, TTableBook::FieldName), "Bob");
}

}  // namespace
