// The protocol layer against a real contacts server and against servers that answer nonsense.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QTcpServer>

#include "Shared/Names.h"
#include "Sync/DavClient.h"
#include "Sync/DavCollection.h"
#include "Sync/DavDiscovery.h"
#include "Sync/Multistatus.h"
#include "Sync/SyncError.h"
#include "bkSource/TextIntface.h"
#include "tests/LoopbackHttp.h"
#include "tests/Sync/CoreApp.h"
#include "tests/Sync/OtherClient.h"
#include "tests/Sync/RadicaleServer.h"
#include "tests/Sync/SyncFixture.h"

namespace {

// Builds an account with only the address and the credentials set, leaving every other setting at
// its default.
TDavAccount AccountAt(const QUrl& url, const QString& user = {}, const QString& password = {}) {
  TDavAccount account;
  account.Url = url;
  account.User = user;
  account.Password = password;
  return account;
}

// A set, so comparisons ignore the order in which the server lists cards.
std::set<QString> Paths(const std::vector<TCardVersion>& versions) {
  std::set<QString> paths;
  for (const TCardVersion& version : versions) paths.insert(version.Path);
  return paths;
}

class DavCollectionTest : public SyncFixture {
protected:
  // When the fixture skips the test, nothing is built, and the test body is not run.
  void SetUp() override {
    SyncFixture::SetUp();
    if (IsSkipped()) return;
    client = std::make_unique<TDavClient>(AccountAt(Address()));
    collection = std::make_unique<TDavCollection>(*client, Address());
  }

  std::unique_ptr<TDavClient> client;
  std::unique_ptr<TDavCollection> collection;
};

TEST_F(DavCollectionTest, ListsEverythingThenOnlyWhatChangedSinceTheToken) {
  other->Put("/anna/contacts/a.vcf", CardText("a", "Ann", "1"));
  const TDavReply b = other->Put("/anna/contacts/b c.vcf", CardText("b", "Bob", "2"));
  // An empty token asks for the whole collection. The reply is marked complete and carries a token
  // for the next call.
  const TCollectionListing first = collection->List({});
  EXPECT_TRUE(first.Complete);
  EXPECT_FALSE(first.SyncToken.isEmpty());
  // The space in "b c.vcf" shows that paths come back decoded.
  EXPECT_EQ(Paths(first.Present),
            (std::set<QString>{"/anna/contacts/a.vcf", "/anna/contacts/b c.vcf"}));

  other->Delete("/anna/contacts/b c.vcf", b.ETag);
  other->Put("/anna/contacts/d.vcf", CardText("d", "Dan", "4"));
  // With the token, only the changes since then come back: the new card as present and the deleted
  // one as removed, with Complete false.
  const TCollectionListing later = collection->List(first.SyncToken);
  EXPECT_FALSE(later.Complete);
  EXPECT_EQ(Paths(later.Present), std::set<QString>{"/anna/contacts/d.vcf"});
  EXPECT_EQ(later.Removed, std::vector<QString>{"/anna/contacts/b c.vcf"});

  // A token the server never gave is refused; the whole collection comes instead.
  const TCollectionListing unknown = collection->List("http://radicale.org/ns/sync/0000");
  EXPECT_TRUE(unknown.Complete);
  EXPECT_EQ(Paths(unknown.Present),
            (std::set<QString>{"/anna/contacts/a.vcf", "/anna/contacts/d.vcf"}));
}

TEST_F(DavCollectionTest, FetchesCardsInBatchesAndLeavesOutTheGone) {
  std::vector<QString> paths;
  // FetchBatch + 1 real cards plus one never created, FetchBatch + 2 paths in all. The test
  // expects them to take two requests.
  for (int i = 0; i <= static_cast<int>(TDavCollection::FetchBatch); ++i) {
    const std::string path = "/anna/contacts/" + std::to_string(i) + ".vcf";
    other->Put(path, CardText(std::to_string(i), "N" + std::to_string(i), "5"));
    paths.push_back(QString::fromStdString(path));
  }
  paths.push_back("/anna/contacts/never.vcf");
  const int before = client->Requests();
  const std::vector<TFetchedCard> cards = collection->Fetch(paths);
  EXPECT_EQ(client->Requests() - before, 2);
  // The path never written is left out of the result, not returned empty.
  ASSERT_EQ(cards.size(), TDavCollection::FetchBatch + 1);
  // The ETag is kept with its quotes, as the server sent it.
  EXPECT_TRUE(cards[0].Version.ETag.startsWith('"'));
  EXPECT_TRUE(cards[0].Text.contains("FN:N"));
}

TEST_F(DavCollectionTest, WritesOnlyOverTheVersionSeen) {
  const QString path = collection->PathForUid("urn:uuid:1");
  const std::string card = CardText("urn:uuid:1", "Ann", "1");
  // An empty ETag means the write may only create the card.
  const TWriteOutcome created = collection->Put(path, QByteArray::fromStdString(card), {});
  ASSERT_EQ(created.Result, TWriteResult::Done);
  EXPECT_FALSE(created.ETag.isEmpty());
  // Again as new: the card is there already.
  EXPECT_EQ(collection->Put(path, QByteArray::fromStdString(card), {}).Result,
            TWriteResult::Changed);
  // The same UID under another path.
  EXPECT_EQ(collection->Put("/anna/contacts/x.vcf", QByteArray::fromStdString(card), {}).Result,
            TWriteResult::UidTaken);

  // Another client replaces the card, so the ETag held in `created` is now stale.
  const TDavReply changed =
      other->Put(path.toStdString(), CardText("urn:uuid:1", "Ann B", "1"), created.ETag);
  ASSERT_EQ(changed.Status, 201) << "another client's change";
  // A write or delete over a stale ETag reports Changed and leaves the server's card alone.
  EXPECT_EQ(collection->Put(path, QByteArray::fromStdString(card), created.ETag).Result,
            TWriteResult::Changed);
  EXPECT_EQ(collection->Delete(path, created.ETag), TWriteResult::Changed);
  // Deleting a card that is already gone still reports Done.
  EXPECT_EQ(collection->Delete(path, changed.ETag), TWriteResult::Done);
  EXPECT_EQ(collection->Delete(path, changed.ETag), TWriteResult::Done) << "already gone";
}

TEST(DavDiscoveryTest, FindsTheAddressBookFromTheServerRootAndRefusesAWrongPassword) {
  TestCoreApplication();
  SelectLanguage(LangEnglish);
  // The test is skipped when the server program is not installed.
  if (!TRadicaleServer::Available()) GTEST_SKIP() << "radicale is not installed";
  TRadicaleServer server("anna", "secret");
  TOtherClient other(server.Url(), "anna", "secret");
  other.MakeFolder("/anna/");
  other.MakeAddressBook("/anna/work/");
  other.MakeAddressBook("/anna/home/");

  TDavClient client(AccountAt(server.Url(), "anna", "secret"));
  // From the root, discovery returns /anna/home/ even though /anna/work/ exists too. Given a
  // book's own address, it returns that address.
  EXPECT_EQ(DiscoverAddressBook(client, server.Url()), server.Url("/anna/home/"));
  EXPECT_EQ(DiscoverAddressBook(client, server.Url("/anna/work/")), server.Url("/anna/work/"));

  TDavClient wrong(AccountAt(server.Url(), "anna", "guess"));
  try {
    DiscoverAddressBook(wrong, server.Url());
    FAIL() << "a wrong password was let in";
  } catch (const ESyncError& error) {
    EXPECT_NE(std::string(error.what()).find("refused the user name or password"),
              std::string::npos)
        << error.what();
  }
}

// What the layer says of servers that do not answer as a contacts server does.
TEST(DavClientTest, AnswersNoContactsServerGivesAreClearErrors) {
  TestCoreApplication();
  SelectLanguage(LangEnglish);
  using TAnswer = TLoopbackHttp::TAnswer;
  // Each case has a factory for a misbehaving server, a fragment the error must contain, and the
  // time limit in seconds.
  struct TCase {
    std::function<std::unique_ptr<TLoopbackHttp>()> Server;
    const char* Message;
    int Seconds = 10;
  };
  const std::vector<TCase> cases = {
      {[] { return std::make_unique<TLoopbackHttp>("hello, world", "207 Multi-Status"); },
       "gave an answer no contacts server gives: not XML"},
      {[] { return std::make_unique<TLoopbackHttp>("<html><body/></html>", "207 Multi-Status"); },
       "no multistatus"},
      {[] {
         // The XML is cut off inside a response, so parsing fails partway.
         return std::make_unique<TLoopbackHttp>(
             "<multistatus xmlns=\"DAV:\"><response><href>/a</href>", "207 Multi-Status");
       },
       "malformed XML"},
      {[] { return std::make_unique<TLoopbackHttp>("", "500 Internal Server Error"); },
       "refused the request (HTTP 500)"},
      {[] { return std::make_unique<TLoopbackHttp>(TAnswer::Silence); },
       "did not answer within 1\u00A0s", 1},
      {[] {
         // 100 << 10 is 102400 bytes, over the 65536-byte limit set below.
         return std::make_unique<TLoopbackHttp>(QByteArray(100 << 10, 'x'), "207 Multi-Status");
       },
       "longer than 64 KiB"},
  };
  for (const TCase& c : cases) {
    const std::unique_ptr<TLoopbackHttp> server = c.Server();
    // Each case gets a fresh server, with the book at /book/ on it.
    TDavAccount account = AccountAt(QUrl(QString::fromStdString(server->Address() + "/book/")));
    account.TimeLimit = std::chrono::seconds(c.Seconds);
    account.MaxReplyBytes = std::size_t{64} << 10;
    TDavClient client(account);
    TDavCollection collection(client, account.Url);
    try {
      collection.List({});
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the other cases.
      ADD_FAILURE() << "no failure for " << c.Message;
    } catch (const ESyncError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
  }
}

TEST(DavClientTest, AServerThatIsDownCannotBeReached) {
  TestCoreApplication();
  SelectLanguage(LangEnglish);
  int port = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  TDavClient client(AccountAt(QUrl("http://127.0.0.1:" + QString::number(port) + "/")));
  // The inner catch checks the message and rethrows, so the type is still checked by EXPECT_THROW.
  EXPECT_THROW(
      {
        try {
          client.Send("PROPFIND", client.Account().Url);
        } catch (const ESyncError& error) {
          EXPECT_NE(std::string(error.what()).find("cannot be reached"), std::string::npos);
          throw;
        }
      },
      ESyncError);
}

TEST(MultistatusTest, ReadsPropertiesByNamespaceWhateverThePrefix) {
  const QByteArray body =
      "<?xml version=\"1.0\"?><X:multistatus xmlns:X=\"DAV:\" "
      "xmlns:Y=\"urn:ietf:params:xml:ns:carddav\">"
      "<X:response><X:href>http://host/u/book/a%20b.vcf</X:href>"
      "<X:propstat><X:prop><X:getetag>\"1\"</X:getetag><Y:address-data>BEGIN:VCARD&#13;\nEND:VCARD"
      "</Y:address-data></X:prop><X:status>HTTP/1.1 200 OK</X:status></X:propstat>"
      "<X:propstat><X:prop><X:displayname/></X:prop><X:status>HTTP/1.1 404 Not "
      "Found</X:status></X:propstat>"
      "</X:response>"
      "<X:response><X:href>gone.vcf</X:href><X:status>HTTP/1.1 404 Not "
      "Found</X:status></X:response>"
      "<X:response><X:href>/u/book/</X:href><X:propstat><X:prop><X:resourcetype><X:collection/>"
      "<Y:addressbook/></X:resourcetype><X:unknown><X:href>/elsewhere</X:href></X:unknown></X:prop>"
      "<X:status>HTTP/1.1 200 OK</X:status></X:propstat></X:response>"
      "<X:sync-token>tok</X:sync-token></X:multistatus>";
  std::string problem;
  const std::optional<TMultistatus> status =
      ParseMultistatus(body, QUrl("http://host/u/book/"), problem);
  ASSERT_TRUE(status) << problem;
  // The 404 propstat does not drop the first resource, and the href inside the unknown property
  // does not become a fourth resource.
  ASSERT_EQ(status->Resources.size(), 3U);
  EXPECT_EQ(status->Resources[0].Path, "/u/book/a b.vcf");
  EXPECT_EQ(status->Resources[0].ETag, "\"1\"");
  EXPECT_EQ(status->Resources[0].AddressData, "BEGIN:VCARD\r\nEND:VCARD");
  EXPECT_EQ(status->Resources[1].Path, "/u/book/gone.vcf");
  EXPECT_EQ(status->Resources[1].Status, 404);
  EXPECT_TRUE(status->Resources[2].IsAddressBook);
  EXPECT_EQ(status->SyncToken, "tok");
}

}  // namespace
