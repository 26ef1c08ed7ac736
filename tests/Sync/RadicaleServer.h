#pragma once
// Test helper: a contacts server of the tests' own, Radicale on 127.0.0.1 at a free port, with
// its storage in a temporary folder and a configuration file of its own (so that no system
// configuration, and no system service on the usual port, takes part). It allows every user
// everything; with a password file it asks for Basic authentication (plain passwords). Over
// HTTPS it shows a self-signed certificate made for it, which no client trusts.
//
// The constructor waits until the server answers; the destructor stops it. Available() is false
// where radicale is not installed, so that a test can skip with the reason.

#include <memory>
#include <string>

#include <QByteArray>
#include <QProcess>
#include <QUrl>

#include "tests/TempFolder.h"

class TRadicaleServer {
public:
  enum class TTransport { Http, Https };

  // With a user, only that user and password are let in.
  explicit TRadicaleServer(const std::string& user = {}, const std::string& password = {},
                           TTransport transport = TTransport::Http);
  ~TRadicaleServer();
  TRadicaleServer(const TRadicaleServer&) = delete;
  TRadicaleServer& operator=(const TRadicaleServer&) = delete;

  static bool Available();

  // "http://127.0.0.1:PORT" + path, or "https://…".
  QUrl Url(const std::string& path = "/") const;
  int Port() const { return port_; }
  void Stop();

private:
  bool StartAt(int port);
  // The configuration lines of HTTPS, after making the key and the certificate.
  std::string SelfSignedTls() const;

  TTempFolder folder_{"vellumark-radicale"};
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  TTransport transport_;
};
