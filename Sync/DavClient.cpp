/*
 * Sends one request at a time through a private network manager. Send attaches Basic
 * authentication and headers, bounds the read buffer and copies data into the answer as it
 * arrives. Wait runs a local event loop against a single-shot timer, and Check turns cancellation,
 * an oversized answer, a missing HTTP status or a 401 into exceptions. pending_ points at the live
 * reply only while waiting, so Cancel can abort it; cancelled_ is never reset, so every later Send
 * throws.
 */
#include "Sync/DavClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "Shared/IndexedFormat.h"
#include "Sync/SyncError.h"
#include "Sync/SyncTexts.h"

namespace {

// Reads what has arrived, up to one byte past the limit, so that a longer answer is recognised
// without reading the rest of it.
void ReadUpTo(QNetworkReply& reply, QByteArray& body, std::size_t maxBytes) {
  // Limits the body to maxBytes + 1. With maxBytes 100 and 60 bytes held, at most 41 more are
  // read, so TooLong can see the overflow.
  const auto room = static_cast<qint64>(maxBytes + 1) - body.size();
  if (room > 0) body += reply.read(room);
}

bool TooLong(const QByteArray& body, std::size_t maxBytes) {
  return static_cast<std::size_t>(body.size()) > maxBytes;
}

long long Seconds(std::chrono::milliseconds duration) {
  return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

}  // namespace

TDavClient::TDavClient(TDavAccount account)
    : account_(std::move(account)), network_(std::make_unique<QNetworkAccessManager>()) {
  // The password goes with every request: a redirect is followed only to the same scheme, host
  // and port, never to where the user did not send it.
  network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

TDavClient::~TDavClient() = default;

std::string TDavClient::HostText() const {
  return account_.Url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery)
      .toStdString();
}

void TDavClient::Cancel() {
  // The flag is set before abort so that Check, run after the aborted wait, reports cancellation
  // rather than a network error.
  cancelled_ = true;
  if (pending_ != nullptr) pending_->abort();
}

TDavReply TDavClient::Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                           std::initializer_list<TDavHeader> headers) {
  if (cancelled_) throw ESyncCancelled(CurrentOf(SyncTexts).Cancelled);
  QNetworkRequest request(url);
  if (!account_.User.isEmpty()) {
    // Basic credentials are base64 of the UTF-8 "user:password" and are sent with the first
    // request, not after a challenge.
    const QByteArray credentials = (account_.User + ':' + account_.Password).toUtf8();
    request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
  }
  // A fresh request holds no Content-Type yet. A Content-Type among the given headers is set
  // afterwards and replaces this default, as Put's text/vcard does.
  if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  ++requests_;
  // The unique_ptr deletes the reply on every exit, throws included, which also ends the readyRead
  // connection that captures locals by reference.
  const std::unique_ptr<QNetworkReply> reply(network_->sendCustomRequest(request, method, body));
  if (account_.Insecure) reply->ignoreSslErrors();
  // Without a bound the network layer would read ahead into memory for as long as the server
  // sends, whatever is taken from it here.
  const std::size_t maxBytes = account_.MaxReplyBytes;
  reply->setReadBufferSize(static_cast<qint64>(maxBytes + 1));
  TDavReply answer;
  // Aborting once the body passes the limit makes the reply finish, which ends the wait without
  // waiting for the rest.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
    ReadUpTo(*reply, answer.Body, maxBytes);
    if (TooLong(answer.Body, maxBytes)) reply->abort();
  });
  // Only the reply being waited on is reachable by Cancel; pending_ is cleared before any throw
  // below.
  pending_ = reply.get();
  const bool finished = Wait(*reply);
  pending_ = nullptr;
  if (!finished) {
    reply->abort();
    // TimedOut names the host and the limit in whole seconds, so 30000 ms gives 30.
    throw ESyncError(
        FormatIndexed(CurrentOf(SyncTexts).TimedOut, {HostText(), Seconds(account_.TimeLimit)}));
  }
  // Takes data still buffered after finished, which no readyRead may have delivered.
  ReadUpTo(*reply, answer.Body, maxBytes);
  Check(*reply, TooLong(answer.Body, maxBytes));
  answer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.ETag = reply->rawHeader("ETag");
  return answer;
}

bool TDavClient::Wait(QNetworkReply& reply) {
  // A reply already finished would never emit finished again, and the loop would otherwise wait
  // for the whole time limit.
  if (reply.isFinished()) return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(account_.TimeLimit);
  // The loop quits on the timer or on finished, whichever comes first. The result is judged by
  // isFinished, not by which signal fired.
  loop.exec();
  return reply.isFinished();
}

// The tests run in a fixed order: cancellation, size, no HTTP status at all (connection, TLS,
// abort), then 401. Any other status passes back to the caller. TooLarge gives the limit in KiB,
// so 64 MiB shifted right by 10 is 65536.
void TDavClient::Check(QNetworkReply& reply, bool tooLong) const {
  if (cancelled_) throw ESyncCancelled(CurrentOf(SyncTexts).Cancelled);
  if (tooLong) {
    throw ESyncError(
        FormatIndexed(CurrentOf(SyncTexts).TooLarge,
                      {HostText(), static_cast<long long>(account_.MaxReplyBytes >> 10)}));
  }
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    throw ESyncError(FormatIndexed(CurrentOf(SyncTexts).Unreachable,
                                   {HostText(), reply.errorString().toStdString()}));
  }
  if (status.toInt() == 401)
    throw ESyncError(FormatIndexed(CurrentOf(SyncTexts).PasswordRefused, {HostText()}));
}

// The failure text carries the status actually received.
void TDavClient::Expect(const TDavReply& reply, std::initializer_list<int> statuses) const {
  for (const int status : statuses) {
    if (reply.Status == status) return;
  }
  throw ESyncError(FormatIndexed(CurrentOf(SyncTexts).Refused,
                                 {HostText(), static_cast<long long>(reply.Status)}));
}

void TDavClient::FailNonsense(const std::string& what) const {
  throw ESyncError(FormatIndexed(CurrentOf(SyncTexts).Nonsense, {HostText(), what}));
}
