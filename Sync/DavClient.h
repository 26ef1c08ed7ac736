#pragma once
// One HTTP exchange with a contacts server at a time, under limits the server cannot stretch.
//
// Each request must be answered whole within the account's time limit, and no answer is read
// past the account's MaxReplyBytes: a server that stops answering, trickles or streams without end
// costs at most the time limit and that much memory. Certificates are checked unless the account
// says Insecure. With a user name every request carries Basic authentication from the start, so a
// refused password is a plain 401, never a loop of challenges.
//
// Send gives any answer with a status back to the caller, who knows which statuses it expects
// (Expect helps); a failure to get one (no connection, a TLS error, the time limit, an answer
// too long, a refused password, Cancel) is ESyncError with the sentence for the user.
//
// It waits in a local event loop of the calling thread, so a window stays painted while it
// waits, and Cancel (from a button of that window) ends the wait at once with ESyncCancelled.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "Sync/DavAccount.h"

class QNetworkAccessManager;
class QNetworkReply;

struct TDavReply {
  int Status = 0;
  QByteArray Body;
  QByteArray ETag;  // the ETag header, as sent (quotes included)
};

using TDavHeader = std::pair<QByteArray, QByteArray>;

class TDavClient {
public:
  explicit TDavClient(TDavAccount account);
  ~TDavClient();
  TDavClient(const TDavClient&) = delete;
  TDavClient& operator=(const TDavClient&) = delete;

  const TDavAccount& Account() const { return account_; }

  TDavReply Send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                 std::initializer_list<TDavHeader> headers = {});
  // Ends the request under way, and every later one, with ESyncCancelled.
  void Cancel();
  int Requests() const { return requests_; }

  // Fails as a refused request unless the reply's status is one of the expected.
  void Expect(const TDavReply& reply, std::initializer_list<int> statuses) const;
  // Fails with the sentence for an answer no contacts server gives, naming what was wrong.
  [[noreturn]] void FailNonsense(const std::string& what) const;

private:
  std::string HostText() const;
  // Runs a local event loop until the reply is finished (true) or the time limit has passed.
  bool Wait(QNetworkReply& reply);
  void Check(QNetworkReply& reply, bool tooLong) const;

  TDavAccount account_;
  std::unique_ptr<QNetworkAccessManager> network_;
  QNetworkReply* pending_ = nullptr;
  bool cancelled_ = false;
  int requests_ = 0;
};
