#pragma once
// Where and as whom the sync talks to a contacts server.

#include <chrono>
#include <cstddef>

#include <QString>
#include <QUrl>

struct TDavAccount {
  // The address book collection, or a server root from which it is discovered.
  QUrl Url;
  QString User;  // empty: no authentication
  QString Password;
  // Accept a certificate that does not check out: for a test server with a self-signed one.
  bool Insecure = false;
  // What one request may take, from sending it to the last byte of the answer.
  std::chrono::milliseconds TimeLimit{std::chrono::seconds(30)};
  // The longest answer read: a multiget of a hundred cards with photos stays well below.
  std::size_t MaxReplyBytes = std::size_t{64} << 20;
};
