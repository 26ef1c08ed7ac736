#include "LimitedHttpGet.h"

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

// Reads what has arrived, up to one byte past the limit, so that a longer body is recognised
// without reading the rest of it.
void ReadUpTo(QNetworkReply& reply, QByteArray& body, std::size_t maxBytes) {
  const auto room = static_cast<qint64>(maxBytes + 1) - body.size();
  if (room > 0) body += reply.read(room);
}

THop GetOnce(QNetworkAccessManager& http, const QUrl& url, std::size_t maxBytes,
             const QDeadlineTimer& deadline) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  const std::unique_ptr<QNetworkReply> reply(http.get(request));
  // Without a bound the network layer would keep reading ahead into memory for as long as the
  // server sends, whatever this loop takes from it.
  reply->setReadBufferSize(static_cast<qint64>(maxBytes + 1));

  THop hop;
  QByteArray body;
  bool cut = false;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    const QByteArray location = reply->rawHeader("Location");
    if (IsRedirect(StatusOf(*reply)) && !location.isEmpty()) {
      hop.RedirectTo = url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
      reply->abort();  // its body is of no use
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    ReadUpTo(*reply, body, maxBytes);
    if (static_cast<std::size_t>(body.size()) > maxBytes) {
      cut = true;
      reply->abort();
    }
  });
  timer.start(std::chrono::milliseconds(deadline.remainingTime()));
  if (!reply->isFinished()) loop.exec();
  if (!reply->isFinished()) {
    reply->abort();
    return {};
  }
  if (hop.RedirectTo || cut || reply->error() != QNetworkReply::NoError) return hop;
  const int status = StatusOf(*reply);
  if (status < 200 || status > 299) return {};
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
