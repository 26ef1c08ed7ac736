/*
 * Runs a Radicale server for one test: it writes a rights file, an optional password file and a
 * configuration file into its own folder, then starts the server. Ports are picked by binding a
 * probe socket to port 0. The constructor tries up to five ports, rewriting the configuration each
 * time, because another process can take a port between the probe and the server's bind. Over
 * HTTPS, openssl first makes a key and certificate in the folder. Stop ends the process and is
 * also what the destructor runs.
 */
#include "tests/Sync/RadicaleServer.h"

#include <signal.h>
#include <sys/prctl.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include "tests/WaitFor.h"

namespace {

// A port no one listens on now; the server may still lose it to another process before it
// binds, which StartAt notices.
int FreePort() {
  // Port 0 lets the system choose a free port; the probe closes when it goes out of scope at the
  // return, so the port is free again for the server.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Only checks that something accepts a TCP connection within 200 ms; it neither speaks HTTP nor
// completes TLS.
bool Answers(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  return socket.waitForConnected(200);
}

// The stream truncates the file, so rewriting the configuration for a new port replaces the whole
// earlier one.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

}  // namespace

bool TRadicaleServer::Available() { return !QStandardPaths::findExecutable("radicale").isEmpty(); }

TRadicaleServer::TRadicaleServer(const std::string& user, const std::string& password,
                                 TTransport transport)
    : transport_(transport) {
  const std::filesystem::path root = folder_.Path();
  const std::string tls = transport == TTransport::Https ? SelfSignedTls() : "";
  // One rule that gives every user every collection with read and write rights.
  WriteFile(root / "rights", "[all]\nuser: .*\ncollection: .*\npermissions: RrWw\n");
  std::string auth = "type = none\n";
  if (!user.empty()) {
    WriteFile(root / "users", user + ":" + password + "\n");
    auth = "type = htpasswd\nhtpasswd_filename = " + (root / "users").string() +
           "\nhtpasswd_encryption = plain\ndelay = 0\n";
  }
  // Each attempt probes a fresh port, and the configuration must be rewritten before StartAt
  // because the port is part of its hosts line.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreePort();
    WriteFile(root / "config",
              "[server]\nhosts = 127.0.0.1:" + std::to_string(port) + "\n" + tls + "[auth]\n" +
                  auth + "[rights]\ntype = from_file\nfile = " + (root / "rights").string() +
                  "\n[storage]\nfilesystem_folder = " + (root / "store").string() +
                  "\n[logging]\nlevel = error\n");
    if (StartAt(port)) return;
  }
  throw std::runtime_error("radicale did not start");
}

std::string TRadicaleServer::SelfSignedTls() const {
  const QString key = QString::fromStdString((folder_.Path() / "key.pem").string());
  const QString certificate = QString::fromStdString((folder_.Path() / "cert.pem").string());
  QProcess openssl;
  openssl.setStandardOutputFile(QProcess::nullDevice());
  openssl.setStandardErrorFile(QProcess::nullDevice());
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                            key, "-out", certificate});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    throw std::runtime_error("openssl made no certificate");
  // These lines are placed right after the hosts line, so they fall in the [server] section.
  return "ssl = True\ncertificate = " + certificate.toStdString() + "\nkey = " + key.toStdString() +
         "\n";
}

bool TRadicaleServer::StartAt(int port) {
  process_ = std::make_unique<QProcess>();
  // Server errors reach the test's own output, while its ordinary output is thrown away.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->setStandardOutputFile(QProcess::nullDevice());
  // A test that crashes takes its server with it, instead of leaving it to hold the port and
  // the output of whoever ran the test.
  process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_->start("radicale",
                  {"--config", QString::fromStdString((folder_.Path() / "config").string())});
  if (!process_->waitForStarted(10000)) return false;
  // Both conditions must hold: the port answering alone could be another process that took it.
  const bool up = WaitFor([&] { return process_->state() == QProcess::Running && Answers(port); },
                          std::chrono::seconds(20));
  if (up) {
    port_ = port;
    return true;
  }
  // A server that runs but never answered is ended before the next attempt replaces process_.
  Stop();
  return false;
}

TRadicaleServer::~TRadicaleServer() { Stop(); }

void TRadicaleServer::Stop() {
  // Returns at once when nothing was started or the process has ended, so the destructor adds
  // nothing after an explicit Stop.
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  // terminate asks politely first; kill follows only if the server ignores it for ten seconds.
  if (!process_->waitForFinished(10000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

QUrl TRadicaleServer::Url(const std::string& path) const {
  const char* scheme = transport_ == TTransport::Https ? "https" : "http";
  return QUrl(
      QString::fromStdString(std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path));
}
