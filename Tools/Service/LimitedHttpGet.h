#pragma once
// One plain HTTP GET that keeps its limits whatever the server does.
//
// The whole exchange, redirects included, must end within one time limit, and no body is read
// past its size limit: a server that never answers, answers slowly, redirects in a circle or
// streams a body without end costs at most the time limit and a few hundred bytes of memory.
// Redirects are followed by hand, to http addresses only and at most MaxRedirects times; the
// body of a redirect is never read. Only a success status (2xx) gives a body.
//
// It waits in a local event loop of the calling thread, so that thread needs no loop of its own;
// the wait also ends when the thread is asked to quit (QThread::exit ends every loop of the
// thread), which counts as a failure.

#include <chrono>
#include <cstddef>
#include <optional>

#include <QByteArray>

class QNetworkAccessManager;
class QUrl;

struct THttpLimits {
  std::size_t MaxBodyBytes = 0;
  std::chrono::milliseconds TimeLimit{0};
  int MaxRedirects = 5;
};

// The body of the final answer, or nothing when the request failed, took too long, was
// redirected too often or elsewhere than to http, or its body was longer than MaxBodyBytes.
std::optional<QByteArray> LimitedHttpGet(QNetworkAccessManager& http, const QUrl& url,
                                         const THttpLimits& limits);
