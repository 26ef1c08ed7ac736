#include "Tools/Service/LimitedHttpGet.h"

#include <memory>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// What one GET of the exchange ended with.
struct THop {
  std::optional<QByteArray> Body;  // the final answer's body, when it is one
  std::optional<QUrl> RedirectTo;  // where the server sends us instead
};

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int StatusOf(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsSuccess(const QNetworkReply& reply) {
  const int status = StatusOf(reply);
  return reply.error() == QNetworkReply::NoError && status >= 200 && status <= 299;
}

// Reads what has arrived, up to one byte past the limit, so that a longer body is recognised
// without reading the rest of it.
void ReadUpTo(QNetworkReply& reply, QByteArray& body, std::size_t maxBytes) {
  const auto room = static_cast<qint64>(maxBytes + 1) - body.size();
  if (room > 0) body += reply.read(room);
}

// Runs a local event loop until the reply is finished, the deadline has passed or the thread is
// asked to quit; true in the first case.
bool WaitUntilFinished(QNetworkReply& reply, const QDeadlineTimer& deadline) {
  if (reply.isFinished()) return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(std::chrono::milliseconds(deadline.remainingTime()));
  loop.exec();
  return reply.isFinished();
}

THop GetOnce(QNetworkAccessManager& http, const QUrl& url, std::size_t maxBytes,
             const QDeadlineTimer& deadline) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  THop hop;
  QByteArray body;
  // Declared after what its handlers fill in, so that it goes first.
  const std::unique_ptr<QNetworkReply> reply(http.get(request));
  // Without a bound the network layer would keep reading ahead into memory for as long as the
  // server sends, whatever is taken from it here.
  reply->setReadBufferSize(static_cast<qint64>(maxBytes + 1));
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
    const QByteArray location = reply->rawHeader("Location");
    if (IsRedirect(StatusOf(*reply)) && !location.isEmpty()) {
      hop.RedirectTo = url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
      reply->abort();  // its body is of no use
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
    ReadUpTo(*reply, body, maxBytes);
    if (static_cast<std::size_t>(body.size()) > maxBytes) reply->abort();
  });
  if (!WaitUntilFinished(*reply, deadline)) {
    reply->abort();
    return {};
  }
  if (hop.RedirectTo || !IsSuccess(*reply)) return hop;
  ReadUpTo(*reply, body, maxBytes);
  if (static_cast<std::size_t>(body.size()) <= maxBytes) hop.Body = body;
  return hop;
}

}  // namespace

std::optional<QByteArray> LimitedHttpGet(QNetworkAccessManager& http, const QUrl& url,
                                         const THttpLimits& limits) {
  const QDeadlineTimer deadline(limits.TimeLimit);
  QUrl next = url;
  for (int redirects = 0; redirects <= limits.MaxRedirects; ++redirects) {
    if (!next.isValid() || next.scheme() != QLatin1String("http")) return {};
    const THop hop = GetOnce(http, next, limits.MaxBodyBytes, deadline);
    if (!hop.RedirectTo) return hop.Body;
    next = *hop.RedirectTo;
  }
  return {};
}
