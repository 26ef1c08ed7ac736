// bookctl sync against a real contacts server, with another client changing the address book.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include <QProcess>

#include "Sync/SyncCard.h"
#include "tests/LoopbackHttp.h"
#include "tests/Sync/SyncFixture.h"

namespace {

// Fields follow the book's order, with the name first and the note last. The fourth field is the
// mobile number, sent as TEL;TYPE=cell, and three-digit numbers are listed with a dash, so 444
// shows as 4-44.
const std::vector<std::string> kAnn = {"Ann Lee", "111", "", "", "01.02.1980", "first note"};
const std::vector<std::string> kBob = {"Bob Ray", "", "", "444", "", ""};

// Books "a" and "b" sync with one server collection, and `other` reads and writes that collection
// directly, as a second device would.
class BookCtlSyncTest : public SyncFixture {
protected:
  // Another client changes the card at path: the first text replaced by the second.
  void OtherEdits(const std::string& path, const std::string& from, const std::string& to) {
    // The write is conditioned on the ETag just read, so it fails if the card changed in between.
    // Both 201 and 204 are accepted as a successful replace.
    const TDavReply card = other->Get(path);
    std::string text = card.Body.toStdString();
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, from.size(), to);
    const int status = other->Put(path, text, card.ETag).Status;
    ASSERT_TRUE(status == 201 || status == 204) << status;
  }

  void OtherDeletes(const std::string& path) {
    // The delete is conditioned on the card's current ETag, and this server answers 200.
    ASSERT_EQ(other->Delete(path, other->Get(path).ETag).Status, 200);
  }

  // Both books hold Ann and Bob, synced.
  void SyncAnnAndBobToTwoBooks() {
    // Book a uploads Ann and Bob and book b then downloads them, so both books and the server
    // agree before each test makes its changes.
    Add("a", kAnn);
    Add("a", kBob);
    Sync("a");
    Sync("b");
  }
};

TEST_F(BookCtlSyncTest, FirstSyncsCarryEveryContactBothWays) {
  Add("a", kAnn);
  Add("a", kBob);
  other->Put(std::string(Collection) + "eve.vcf",
             CardText("eve-1", "Eve Stone", "555", "EMAIL:eve@example.org\r\n"));
  // In the counts, "Book" is what the sync changed in the book and "server" is what it changed on
  // the server. Here Eve comes down and Ann and Bob go up.
  EXPECT_EQ(Sync("a"),
            "Book: 1 added, 0 changed, 0 deleted; server: 2 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");
  EXPECT_EQ(Cards().size(), 3U);
  // Book b starts empty, so it takes all three cards.
  EXPECT_EQ(Sync("b"),
            "Book: 3 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");
  EXPECT_EQ(List("b"), List("a"));
  EXPECT_EQ(List("a").size(), 3U);
  // Nothing changed since the last sync, so every count is zero.
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");

  // A third book holding the same people matches them instead of doubling them.
  Add("c", kBob);
  Add("c", {"Cid Moe", "", "", "777", "", ""});
  Sync("c");
  // Four, not five: c's Bob is matched with the server's Bob, so only Cid is new, and 3 + 1 = 4.
  EXPECT_EQ(List("c").size(), 4U);
  EXPECT_EQ(Cards().size(), 4U);
}

TEST_F(BookCtlSyncTest, ChangesAndDeletionsTravelBothWaysKeepingWhatTheBookCannotShow) {
  Add("a", kAnn);
  Add("a", kBob);
  other->Put(
      std::string(Collection) + "eve.vcf",
      CardText("eve-1", "Eve Stone", "555", "EMAIL:eve@example.org\r\nADR:;;1 Road;;;;\r\n"));
  Sync("a");
  // Server side: Bob's number changes and Ann is deleted. Book side: Eve is renamed and noted, and
  // Dan is added. The next sync must carry each change the other way.
  OtherEdits(PathOfName("Bob Ray"), "TEL;TYPE=cell:4-44", "TEL;TYPE=cell:4-45");
  OtherDeletes(PathOfName("Ann Lee"));
  // The edit command takes the contact's current name, then all six new fields.
  ASSERT_EQ(Ctl("a", {"edit", "Eve Stone", "Eve Stone-Day", "", "", "555", "", "moved"}).Exit, 0);
  Add("a", {"Dan Roe", "", "", "888", "", ""});
  // Book: Bob changed and Ann deleted. Server: Dan added and Eve changed.
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 1 changed, 1 deleted; server: 1 added, 1 changed, 0 deleted; "
            "conflicts: 0\n");
  EXPECT_EQ(List("a"), (std::multiset<std::string>{"Bob Ray;;;4-45;;", "Dan Roe;;;8-88;;",
                                                   "Eve Stone-Day;;;5-55;;moved"}));
  // Eve's uploaded edit still holds the email, the address and the UID, which the book has no
  // fields for. The book's edit is merged into the existing card rather than replacing it.
  const std::string eve = other->Get(PathOfName("Eve Stone-Day")).Body.toStdString();
  EXPECT_NE(eve.find("EMAIL:eve@example.org\r\n"), std::string::npos) << eve;
  EXPECT_NE(eve.find("ADR:;;1 Road;;;;\r\n"), std::string::npos) << eve;
  EXPECT_NE(eve.find("UID:eve-1\r\n"), std::string::npos) << eve;

  ASSERT_EQ(Ctl("a", {"delete", "Bob Ray"}).Exit, 0);
  Sync("a");
  // Bob's card is gone, leaving Dan and Eve.
  EXPECT_EQ(Cards().size(), 2U);
  Sync("b");
  EXPECT_EQ(List("b"), List("a"));
  // A downloaded card's other properties are kept in the book too, and so written on export.
  const std::string exported = (folder.Path() / "b.vcf").string();
  ASSERT_EQ(Ctl("b", {"export", exported}).Exit, 0);
  std::ifstream file(exported);
  const std::string cards((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(cards.find("EMAIL:eve@example.org\r\n"), std::string::npos) << cards;
  EXPECT_NE(cards.find("UID:eve-1\r\n"), std::string::npos) << cards;
}

TEST_F(BookCtlSyncTest, ANameAndANoteLongerThanTheBookHoldsStayWholeOnTheServerAfterAnEdit) {
  const std::string name = "Maria Anna Kowalska-Wisniewska von Lindenberg";  // 45 characters
  const std::string note(300, 'n');
  other->Put(std::string(Collection) + "maria.vcf",
             CardText("maria-1", name, "555", "NOTE:" + note + "\r\n"));
  Sync("a");
  // The book keeps only the first 36 characters of a name and 252 of a note, as the listing shows.
  const std::string cutName = name.substr(0, 36);
  const std::string cutNote = note.substr(0, 252);
  ASSERT_EQ(List("a"), (std::multiset<std::string>{cutName + ";;;5-55;;" + cutNote}));
  // Only the number changes. The name and the note equal the book's cut copies, so the server
  // keeps the full 45-character name and 300-character note.
  ASSERT_EQ(Ctl("a", {"edit", cutName, cutName, "", "", "556", "", cutNote}).Exit, 0);
  Sync("a");
  const std::string card = other->Get(std::string(Collection) + "maria.vcf").Body.toStdString();
  EXPECT_NE(card.find("FN:" + name + "\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("TEL;TYPE=cell:5-56"), std::string::npos) << card;
  // ReadServerCard parses the card text, so the note is compared whole, not just searched for.
  EXPECT_EQ(ReadServerCard(card)->Texts.Note, note);
  // What the book holds is as it was: nothing to carry either way.
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");

  // A name shortened in the book on purpose goes to the server as it is.
  ASSERT_EQ(Ctl("a", {"edit", cutName, "Maria", "", "", "556", "", cutNote}).Exit, 0);
  // "Maria" differs from the 36-character cut, so it counts as a real change and replaces the full
  // name.
  Sync("a");
  EXPECT_EQ(ReadServerCard(other->Get(std::string(Collection) + "maria.vcf").Body.toStdString())
                ->Texts.Name,
            "Maria");
}

TEST_F(BookCtlSyncTest, AContactChangedOnBothSidesKeepsBothVersions) {
  SyncAnnAndBobToTwoBooks();
  ASSERT_EQ(Ctl("a", {"edit", "Ann Lee", "Ann Lee", "111", "", "", "01.02.1980", "book note"}).Exit,
            0);
  OtherEdits(PathOfName("Ann Lee"), "NOTE:first note", "NOTE:server note");
  // The book takes the server's note, and the book's version goes up as a separate contact, so one
  // conflict yields one added card.
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 1 changed, 0 deleted; server: 1 added, 0 changed, 0 deleted; "
            "conflicts: 1\n");
  // The server's version keeps the name, and the book's version gets " (conflict copy)" added to
  // its name.
  EXPECT_EQ(List("a"),
            (std::multiset<std::string>{"Ann Lee;1-11;;;01.02.1980;server note",
                                        "Ann Lee (conflict copy);1-11;;;01.02.1980;book note",
                                        "Bob Ray;;;4-44;;"}));
  // Book b receives both versions, so the conflict copy reaches every book.
  Sync("b");
  EXPECT_EQ(List("b"), List("a"));
}

// A contact back under a new key with its card's UID (its card imported again after a delete,
// as an undone delete brings a contact back) stays linked to that card; one imported twice is a
// contact of its own, with a card of its own, so deleting one of the two keeps the other.
TEST_F(BookCtlSyncTest, AContactBackUnderANewKeyKeepsItsCardAndADoubleGetsItsOwn) {
  other->Put(std::string(Collection) + "eve.vcf",
             CardText("eve-1", "Eve Stone", "555", "EMAIL:eve@example.org\r\n"));
  Sync("a");
  const std::string card = (folder.Path() / "eve.vcf").string();
  // The file is the server's own card text, so importing it brings back UID eve-1.
  std::ofstream(card, std::ios::binary) << other->Get(PathOfName("Eve Stone")).Body.toStdString();
  ASSERT_EQ(Ctl("a", {"delete", "Eve Stone"}).Exit, 0);
  ASSERT_EQ(Ctl("a", {"import", card}).Exit, 0);
  // The re-imported contact carries the card's UID, so it is linked to the existing card, and the
  // sync has nothing to carry.
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");
  EXPECT_EQ(Cards().size(), 1U);

  // A second import of the same card gives another contact with the same UID, and that contact
  // gets its own card, making two.
  ASSERT_EQ(Ctl("a", {"import", card}).Exit, 0);
  Sync("a");
  EXPECT_EQ(Cards().size(), 2U);
  // The test syncs twice after deleting one Eve and expects exactly one card and one contact left.
  ASSERT_EQ(Ctl("a", {"delete", "Eve Stone"}).Exit, 0);
  Sync("a");
  Sync("a");
  EXPECT_EQ(Cards().size(), 1U);
  EXPECT_EQ(List("a"), std::multiset<std::string>{"Eve Stone;;;5-55;;"});
}

TEST_F(BookCtlSyncTest, AnEditWinsOverADeletionOnTheOtherSide) {
  SyncAnnAndBobToTwoBooks();
  // Ann is deleted on the server but edited in the book, and Bob is edited on the server but
  // deleted in the book. In both cases the edit survives.
  OtherDeletes(PathOfName("Ann Lee"));
  ASSERT_EQ(Ctl("a", {"edit", "Ann Lee", "Ann Lee", "111", "", "", "01.02.1980", "kept"}).Exit, 0);
  OtherEdits(PathOfName("Bob Ray"), "TEL;TYPE=cell:4-44", "TEL;TYPE=cell:4-46");
  ASSERT_EQ(Ctl("a", {"delete", "Bob Ray"}).Exit, 0);
  Sync("a");
  EXPECT_EQ(List("a"),
            (std::multiset<std::string>{"Ann Lee;1-11;;;01.02.1980;kept", "Bob Ray;;;4-46;;"}));
  Sync("b");
  EXPECT_EQ(List("b"), List("a"));
  // Both contacts survive on the server, Ann's edit sent back up and Bob's edit kept.
  EXPECT_EQ(Cards().size(), 2U);
}

// The server down, a wrong password, a certificate no one vouches for, and answers no contacts
// server gives: exit 1 with the reason, and the book as it was.
TEST_F(BookCtlSyncTest, AServerThatFailsChangesNothing) {
  Add("a", kAnn);
  // A snapshot taken before any failing sync. Every failure must leave the book equal to it.
  const std::multiset<std::string> before = List("a");
  const auto expectFailure = [&](const std::string& url, const std::vector<std::string>& more,
                                 const std::string& message) {
    // Runs sync against the given address and expects exit 1, the message somewhere in stderr, and
    // the book unchanged.
    std::vector<std::string> arguments = {"sync", url};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const TCtlResult result = Ctl("a", arguments);
    EXPECT_EQ(result.Exit, 1) << url;
    EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
    EXPECT_EQ(List("a"), before);
  };
  // A local HTTP server that answers every request with this body and status.
  TLoopbackHttp nonsense("<html>not a contacts server</html>", "207 Multi-Status");
  expectFailure(nonsense.Address() + "/book/", {}, "gave an answer no contacts server gives");

  TRadicaleServer guarded("anna", "secret");
  const std::string passwordFile = (folder.Path() / "password").string();
  // A password file holding the wrong password, which the server refuses.
  std::ofstream(passwordFile) << "guess\n";
  expectFailure(guarded.Url("/anna/").toString().toStdString(),
                {"--user", "anna", "--password-file", passwordFile},
                "refused the user name or password");

  // A certificate that does not check out is refused, unless the user says to accept it.
  TRadicaleServer selfSigned({}, {}, TRadicaleServer::TTransport::Https);
  // The address book is made by a client that accepts the server's certificate, so only bookctl's
  // own certificate check is tested.
  TOtherClient maker(selfSigned.Url());
  maker.MakeFolder("/anna/");
  maker.MakeAddressBook("/anna/contacts/");
  const std::string secured = selfSigned.Url("/anna/contacts/").toString().toStdString();
  // Without --insecure the handshake is refused, and with it the same sync succeeds.
  expectFailure(secured, {}, "cannot be reached: SSL handshake failed");
  EXPECT_EQ(Ctl("a", {"sync", secured, "--insecure"}).Exit, 0);

  // The address is read before the server stops, so the sync aims at a port that no longer
  // answers.
  const std::string address = Address().toString().toStdString();
  server->Stop();
  expectFailure(address, {}, "cannot be reached");
  // Without an address, the command exits with 2, not the 1 of a server failure.
  EXPECT_EQ(Ctl("a", {"sync"}).Exit, 2);
}

TEST_F(BookCtlSyncTest, AUserAndAPasswordFileReachTheAddressBookFoundFromTheServerRoot) {
  TRadicaleServer guarded("anna", "secret");
  TOtherClient owner(guarded.Url(), "anna", "secret");
  owner.MakeFolder("/anna/");
  owner.MakeAddressBook("/anna/contacts/");
  owner.Put("/anna/contacts/eve.vcf", CardText("eve", "Eve Stone", "555"));
  Add("a", kAnn);
  const std::string passwordFile = (folder.Path() / "password").string();
  // The file's line ending is not part of the password, since "secret\r\n" is accepted.
  std::ofstream(passwordFile) << "secret\r\n";
  // Only the server root is given, so the sync has to find /anna/contacts/ itself.
  const TCtlResult result = Ctl("a", {"sync", guarded.Url().toString().toStdString(), "--user",
                                      "anna", "--password-file", passwordFile});
  EXPECT_EQ(result.Exit, 0) << result.Err;
  // Ann goes up and Eve comes down, so each side holds two.
  EXPECT_EQ(List("a").size(), 2U);
  EXPECT_EQ(owner.Cards("/anna/contacts/").size(), 2U);
}

// bookctl killed at random moments of a first sync both ways; the syncs after it finish the work
// with every contact once on each side.
TEST_F(BookCtlSyncTest, ASyncKilledAtAnyMomentLosesNothingAndDoublesNothing) {
  for (int i = 0; i < 30; ++i) {
    // Thirty cards on the server and forty rows in the book, 70 contacts in all, none shared.
    other->Put(
        std::string(Collection) + "s" + std::to_string(i) + ".vcf",
        CardText("s" + std::to_string(i), "Server " + std::to_string(i), "9" + std::to_string(i)));
  }
  const std::string csv = (folder.Path() / "book.csv").string();
  {
    std::ofstream file(csv);
    // Each row has the six semicolon-separated fields, with the number as the second one.
    for (int i = 0; i < 40; ++i) file << "Book " << i << ";" << i << ";;;;\r\n";
  }
  ASSERT_EQ(Ctl("a", {"import", csv}).Exit, 0);
  // A fixed seed makes the kill timings the same on every run.
  std::mt19937 random(1806);
  const std::vector<std::string> arguments = {"--data", Book("a"), "sync",
                                              Address().toString().toStdString()};
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  int killedMidway = 0;
  // At most 20 attempts, stopping early once 8 syncs have been cut short.
  for (int attempt = 0; attempt < 20 && killedMidway < 8; ++attempt) {
    QProcess process;
    process.start(BOOKCTL_PATH, list);
    ASSERT_TRUE(process.waitForStarted());
    // Each sync gets 10 to 200 ms. One still running is killed and counted.
    if (!process.waitForFinished(std::uniform_int_distribution<int>(10, 200)(random))) {
      process.kill();
      ++killedMidway;
    }
    // Reaps the process, whether it finished or was killed.
    process.waitForFinished();
  }
  EXPECT_GE(killedMidway, 4) << "the kills must cut syncs short to prove anything";
  // One sync finishes whatever the killed runs left undone. A second must then find nothing left
  // to carry.
  Sync("a");
  EXPECT_EQ(Sync("a"),
            "Book: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted; "
            "conflicts: 0\n");
  const std::multiset<std::string> lines = List("a");
  EXPECT_EQ(lines.size(), 70U);
  // A set the same size as the multiset means no contact line appears twice.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 70U) << "no contact twice";
  EXPECT_EQ(Cards().size(), 70U);
  Sync("b");
  EXPECT_EQ(List("b"), lines);
}

}  // namespace
