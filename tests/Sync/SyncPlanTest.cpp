// The sync's decisions, each rule on its own, without a server.

#include <gtest/gtest.h>

#include "Sync/SyncPlan.h"

namespace {

// The three texts differ only in their last field, so edits on both sides are either equal
// (kAnnEdited twice) or different (kAnnEdited against kAnnOther).
const TContactTexts kAnn = {"Ann Lee", "1-11", "", "", "", ""};
const TContactTexts kAnnEdited = {"Ann Lee", "1-11", "", "", "", "new note"};
const TContactTexts kAnnOther = {"Ann Lee", "1-11", "", "", "", "other note"};

// PlanSync takes this as the way it gets a contact's UID from its key; key 1 gives "uid-1", the
// UID that the entries and cards below carry.
std::string UidOf(std::int32_t key) { return "uid-" + std::to_string(key); }

// Entries is the sync's record from its last run, Book holds the contacts by key, Changed holds
// the server's new or changed cards, Gone holds the paths deleted there, and Expected lists the
// steps in order.
struct TCase {
  const char* Name;
  std::vector<TSyncEntry> Entries;
  TBookContacts Book;
  std::vector<TServerCard> Changed;
  std::set<std::string> Gone;
  std::vector<TSyncStep> Expected;
};

// The entry stores the ETag and the digest of kAnn, the state of both sides at the last sync;
// kUnconfirmed has no ETag, as after an upload whose reply never came.
const TSyncEntry kLinked = {1, "uid-1", "/b/1.vcf", "\"e1\"", ContactDigest(kAnn)};
const TSyncEntry kUnconfirmed = {1, "uid-1", "/b/1.vcf", "", ContactDigest(kAnn)};
// Same path as the entry but a new ETag: kCard carries the edited texts, kSameCard still carries
// kAnn's.
const TServerCard kCard = {"/b/1.vcf", "\"e2\"", "uid-1", kAnnEdited};
const TServerCard kSameCard = {"/b/1.vcf", "\"e2\"", "uid-1", kAnn};

TEST(SyncPlanTest, EachSideOfALinkedContactDecidesItsStep) {
  // For example, "both edited alike" has the book and the card both at kAnnEdited, so the two can
  // simply be linked with no conflict; "otherwise" puts kAnnOther against kAnnEdited.
  const std::vector<TCase> cases = {
      {"nothing changed", {kLinked}, {{1, kAnn}}, {}, {}, {}},
      {"edited in the book", {kLinked}, {{1, kAnnEdited}}, {}, {}, {TSyncStep::UploadChange}},
      {"edited on the server", {kLinked}, {{1, kAnn}}, {kCard}, {}, {TSyncStep::TakeServer}},
      {"both edited alike", {kLinked}, {{1, kAnnEdited}}, {kCard}, {}, {TSyncStep::Link}},
      {"both edited otherwise", {kLinked}, {{1, kAnnOther}}, {kCard}, {}, {TSyncStep::Conflict}},
      {"deleted in the book", {kLinked}, {}, {}, {}, {TSyncStep::DeleteOnServer}},
      {"deleted in the book, edited on the server",
       {kLinked},
       {},
       {kCard},
       {},
       {TSyncStep::Download}},
      {"deleted on the server",
       {kLinked},
       {{1, kAnn}},
       {},
       {"/b/1.vcf"},
       {TSyncStep::DeleteInBook}},
      {"deleted on the server, edited in the book",
       {kLinked},
       {{1, kAnnEdited}},
       {},
       {"/b/1.vcf"},
       {TSyncStep::UploadNew}},
      {"deleted on both", {kLinked}, {}, {}, {"/b/1.vcf"}, {TSyncStep::Forget}},
      {"upload not confirmed, card absent",
       {kUnconfirmed},
       {{1, kAnn}},
       {},
       {},
       {TSyncStep::UploadNew}},
      {"upload not confirmed, card there",
       {kUnconfirmed},
       {{1, kAnn}},
       {kSameCard},
       {},
       {TSyncStep::Link}},
      {"upload not confirmed, card there, edited since",
       {kUnconfirmed},
       {{1, kAnnEdited}},
       {kSameCard},
       {},
       {TSyncStep::UploadChange}},
      {"upload not confirmed, contact deleted", {kUnconfirmed}, {}, {}, {}, {TSyncStep::Forget}},
  };
  // Each case has a single entry, so the plan has at most one step.
  for (const TCase& c : cases) {
    const TServerView server = {c.Changed, c.Gone};
    const std::vector<TSyncAction> actions = PlanSync(c.Entries, c.Book, server, UidOf);
    std::vector<TSyncStep> steps;
    for (const TSyncAction& action : actions) steps.push_back(action.Step);
    EXPECT_EQ(steps, c.Expected) << c.Name;
  }
  // This repeats the case "deleted on the server, edited in the book" to inspect the entry the
  // upload would use.
  const std::vector<TSyncAction> again =
      PlanSync({kLinked}, {{1, kAnnEdited}}, {{}, {"/b/1.vcf"}}, UidOf);
  EXPECT_TRUE(again[0].Entry.ETag.empty()) << "sent as new, to the path it had";
  EXPECT_EQ(again[0].Entry.Path, "/b/1.vcf");
}

TEST(SyncPlanTest, UnknownCardsMatchUnknownContactsByUidThenBySamePerson) {
  // Bob's telephone numbers differ in form but share their digits, and the note differs, so he is
  // the same person with other texts.
  const TContactTexts bob = {"Bob Ray", "", "", "+380 44 123", "", ""};
  const TContactTexts bobThere = {"Bob Ray", "", "", "38044123", "", "a note"};
  const TContactTexts dan = {"Dan Roe", "", "", "5", "", ""};
  const TBookContacts book = {{1, kAnn}, {2, bob}, {3, dan}};
  const TServerView server = {
      {
          {"/b/x.vcf", "\"1\"", "uid-1", kAnnOther},  // Ann's UID: the same contact, other texts
          {"/b/y.vcf", "\"2\"", "phone", bobThere},   // Bob by name and telephone digits
          {"/b/z.vcf", "\"3\"", "other", {"Eve", "", "", "", "", ""}},
      },
      {}};
  // With no entries, nothing is linked yet: every card and every contact is unknown to the sync.
  const std::vector<TSyncAction> actions = PlanSync({}, book, server, UidOf);
  std::map<std::string, TSyncStep> byPath;
  std::map<std::int32_t, TSyncStep> byKey;
  for (const TSyncAction& action : actions) {
    // An action is recorded by its card's path when it has a card, and by its contact's key when
    // its key is not 0.
    if (action.Card != nullptr) byPath[action.Card->Path] = action.Step;
    if (action.Entry.Key != 0) byKey[action.Entry.Key] = action.Step;
  }
  EXPECT_EQ(byPath["/b/x.vcf"], TSyncStep::Conflict);
  EXPECT_EQ(byKey[1], TSyncStep::Conflict);
  EXPECT_EQ(byPath["/b/y.vcf"], TSyncStep::Conflict) << "same person, another note";
  EXPECT_EQ(byKey[2], TSyncStep::Conflict);
  EXPECT_EQ(byPath["/b/z.vcf"], TSyncStep::Download);
  EXPECT_EQ(byKey[3], TSyncStep::UploadNew);
  // Four actions cover six items, so each Conflict action holds both its card and its contact: two
  // conflicts, one download and one upload.
  EXPECT_EQ(actions.size(), 4U);
}

}  // namespace
