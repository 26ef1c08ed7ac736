// One version request against a server on the loopback address.
#include <gtest/gtest.h>

#include <chrono>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>

#include "LocalDb/UErrors.h"
#include "Tools/Service/VersionTest.h"
#include "tests/LoopbackHttp.h"
#include "tests/QtTestApp.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class VersionTestTest : public ::testing::Test {
protected:
  // Making the application first lets the request run inside the constructor of TVersionTest.
  VersionTestTest() { TestApplication(); }
  // Runs after every test, passed or failed, so each test ends with SetDownloadServerForTests
  // called again.
  ~VersionTestTest() override { SetDownloadServerForTests(""); }
};

// Builds the full request address on the given loopback server. The path and query reach the
// server as the target "/download/book.ver?ver=1.2".
std::string VersionAddress(const TLoopbackHttp& server) {
  return server.Address() + VersionFilePath + "?" + VersionQuery();
}

}  // namespace

// Once the download server points at the loopback server, the default request address lands there
// as exactly one request, carrying the path and the version query.
TEST_F(VersionTestTest, AsksForTheVersionFileWithOurVersion) {
  EXPECT_EQ(VersionQuery(), "ver=1.2");
  EXPECT_EQ(VersionRequestAddress(), "http://download.vellumark.example/download/book.ver?ver=1.2");
  TLoopbackHttp server("1.3\r\n");
  SetDownloadServerForTests(server.Address());
  // The surrounding spaces are removed before the request is made. The request is complete when
  // the constructor returns, because Targets is checked directly afterwards.
  const TVersionTest test(" " + VersionRequestAddress() + " ");  // the address is trimmed
  EXPECT_EQ(server.Targets, QStringList{"/download/book.ver?ver=1.2"});
  EXPECT_TRUE(test.Tested());
  ASSERT_TRUE(test.NewVersionAvailable());
  EXPECT_EQ(test.NewVersion(), "1.3\r\n");  // untrimmed; the settings trim it
}

TEST_F(VersionTestTest, AnswersAndFailures) {
  struct TCase {
    const char* name;
    QByteArray status;
    QByteArray body;
    bool tested;
    bool available;
  };
  // Tested holds only for a 200 answer whose body is valid UTF-8 and at most MaxResponseBytes
  // long; one byte more fails. Any body that is not exactly "1.2" counts as new, so "1.2\n" does
  // too.
  const TCase cases[] = {
      {"same version", "200 OK", "1.2", true, false},
      {"same version and a line break", "200 OK", "1.2\n", true, true},
      {"any other text counts as new", "200 OK", "1.1", true, true},
      {"not found", "404 Not Found", "1.3", false, false},
      {"a redirect with nowhere to go", "302 Found", "1.3", false, false},
      {"server error", "500 Internal Server Error", "", false, false},
      {"longer than a version text", "200 OK", QByteArray(TVersionTest::MaxResponseBytes + 1, 'x'),
       false, false},
      {"at the limit", "200 OK", QByteArray(TVersionTest::MaxResponseBytes, 'x'), true, true},
      {"not UTF-8", "200 OK", "1.\xff", false, false},
  };
  for (const TCase& c : cases) {
    TLoopbackHttp server(c.body, c.status);
    const TVersionTest test(server.Address() + VersionFilePath + "?" + VersionQuery());
    EXPECT_EQ(test.Tested(), c.tested) << c.name;
    EXPECT_EQ(test.NewVersionAvailable(), c.available) << c.name;
  }
}

TEST_F(VersionTestTest, NoServerOrABadAddressIsNoAnswer) {
  // Port 0 lets the system pick a free port. Closing the server right after leaves that port with
  // no listener.
  QTcpServer closed;  // a port that was free a moment ago and has no listener now
  closed.listen(QHostAddress::LocalHost, 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/x";
  closed.close();
  // An unreachable port, text that is no address, a non-HTTP scheme and an empty string all leave
  // Tested false. NewVersion then throws EGeneral.
  for (const std::string& bad : {address, std::string("not an address"),
                                 std::string("ftp://127.0.0.1/x"), std::string()}) {
    const TVersionTest test(bad);
    EXPECT_FALSE(test.Tested()) << bad;
    EXPECT_FALSE(test.NewVersionAvailable()) << bad;
    EXPECT_THROW(test.NewVersion(), EGeneral) << bad;
  }
}

// The first server gets one request and answers with a redirect. The moved server receives the
// same target and supplies the version.
TEST_F(VersionTestTest, RedirectIsFollowed) {
  TLoopbackHttp moved("1.3");
  TLoopbackHttp server(TLoopbackHttp::TAnswer::Redirect, VersionAddress(moved));
  const TVersionTest test(VersionAddress(server));
  EXPECT_EQ(server.Targets.size(), 1);
  EXPECT_EQ(moved.Targets, QStringList{"/download/book.ver?ver=1.2"});
  EXPECT_TRUE(test.Tested());
  ASSERT_TRUE(test.NewVersionAvailable());
  EXPECT_EQ(test.NewVersion(), "1.3");
}

TEST_F(VersionTestTest, RedirectsInACircleOrAwayFromHttpAreNoAnswer) {
  // This server redirects back to its own path. The client gives up after five redirects, which
  // makes six requests, and Tested stays false.
  TLoopbackHttp circle(TLoopbackHttp::TAnswer::Redirect, std::string(VersionFilePath) + "?ver=1.2");
  const TVersionTest inCircle(VersionAddress(circle));
  EXPECT_FALSE(inCircle.Tested());
  EXPECT_EQ(circle.Targets.size(), 6);  // the request and five redirects

  // A redirect to an FTP address is not followed as a valid answer.
  TLoopbackHttp toFtp(TLoopbackHttp::TAnswer::Redirect, "ftp://127.0.0.1/book.ver");
  EXPECT_FALSE(TVersionTest(VersionAddress(toFtp)).Tested());
}

// The 400 ms limit covers the whole chain of redirects, not each hop. Every case must end with no
// answer in under 2.4 s, including a server that keeps sending without finishing.
TEST_F(VersionTestTest, TimeLimitHoldsForTheWholeRequestRedirectsIncluded) {
  constexpr auto kLimit = 400ms;
  TLoopbackHttp silent(TLoopbackHttp::TAnswer::Silence);
  TLoopbackHttp toSilent(TLoopbackHttp::TAnswer::Redirect, VersionAddress(silent));
  TLoopbackHttp redirectAgain(TLoopbackHttp::TAnswer::Redirect, VersionAddress(toSilent));
  TLoopbackHttp trickle(TLoopbackHttp::TAnswer::Trickle);
  const struct {
    const char* name;
    const TLoopbackHttp& server;
  } cases[] = {
      {"no answer", silent},
      {"no answer after a redirect", toSilent},
      {"no answer after two redirects", redirectAgain},
      {"an answer that trickles in without end", trickle},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    const TVersionTest test(VersionAddress(c.server), kLimit);
    const auto took = Clock::now() - start;
    EXPECT_FALSE(test.Tested()) << c.name;
    EXPECT_LT(took, kLimit + 2s) << c.name;
  }
  // The direct request, the one behind one redirect and the one behind two redirects each reach
  // the silent server once. The trickling server is a separate one.
  EXPECT_EQ(silent.Targets.size(), 3);  // every case did reach the silent server
}

// With a 10 s limit, an endless chunked answer must end in under 5 s through the response size
// limit. A redirect with an endless body of its own is still followed to the fine server, where
// the request succeeds.
TEST_F(VersionTestTest, EndlessChunkedBodiesAreNotReadPastTheSizeLimit) {
  TLoopbackHttp endless(TLoopbackHttp::TAnswer::EndlessChunks);
  TLoopbackHttp toEndless(TLoopbackHttp::TAnswer::Redirect, VersionAddress(endless));
  TLoopbackHttp fine("1.3");
  TLoopbackHttp endlessRedirect(TLoopbackHttp::TAnswer::EndlessRedirect, VersionAddress(fine));
  const struct {
    const char* name;
    const TLoopbackHttp& server;
    bool tested;
  } cases[] = {
      {"endless answer", endless, false},
      {"endless answer after a redirect", toEndless, false},
      {"redirect with an endless body of its own", endlessRedirect, true},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    const TVersionTest test(VersionAddress(c.server), 10s);
    EXPECT_LT(Clock::now() - start, 5s) << c.name;  // ended by the size, not by the time limit
    EXPECT_EQ(test.Tested(), c.tested) << c.name;
  }
  EXPECT_EQ(fine.Targets.size(), 1);
  // Polls for up to 5000 ms. The endless server must see two connections closed, one direct and
  // one through toEndless, and endlessRedirect one.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return endless.ClosedConnections == 2 && endlessRedirect.ClosedConnections == 1; },
      5000));
  // What was sent before the client hung up stays within what the sockets' buffers hold.
  EXPECT_LT(endless.ChunkBytesSent + endlessRedirect.ChunkBytesSent, 16 * 1024 * 1024);
}
