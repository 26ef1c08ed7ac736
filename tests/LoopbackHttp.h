#pragma once
// Test helper: a tiny HTTP server on 127.0.0.1 (never another address) that answers every GET
// the same way and remembers the request targets. Beside one fixed response it can send a
// redirect, keep silent, trickle an answer in that never ends, or send a chunked body that never
// ends. It runs on the thread that
// creates it, so that thread must run an event loop while a client waits (QTest::qWaitFor, or
// the client's own local loop when both share the thread).

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TLoopbackHttp : public QTcpServer {
public:
  enum class TAnswer {
    Fixed,          // the given status line and body
    Redirect,       // "302 Found" to the given address
    Silence,        // reads the request and never answers, keeping the connection open
    EndlessChunks,  // "200 OK" and a chunked body that goes on until the client goes
    EndlessRedirect,  // "302 Found" to the given address, with a body like EndlessChunks
    Trickle,        // a header line that never ends, one byte every 50 ms
  };

  // The response's status line and body.
  explicit TLoopbackHttp(QByteArray body, QByteArray status = "200 OK")
      : answer_(TAnswer::Fixed), body_(std::move(body)), status_(std::move(status)) {
    Start();
  }
  // A redirect to location (Redirect, EndlessRedirect), or one of the answers without text.
  explicit TLoopbackHttp(TAnswer answer, const std::string& location = {})
      : answer_(answer), location_(QByteArray::fromStdString(location)) {
    Start();
  }

  // "http://127.0.0.1:PORT"
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(serverPort()); }
  // The request targets in order, e.g. "/download/book.ver?ver=1.2".
  QStringList Targets;
  // How much of the endless body has been handed to the connection so far.
  qint64 ChunkBytesSent = 0;
  // Connections that the client has closed.
  int ClosedConnections = 0;

private:
  static constexpr int kChunksPerWrite = 4096;

  void Start() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] { Accept(); });
  }

  void Accept() {
    while (QTcpSocket* socket = nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ++ClosedConnections;
        socket->deleteLater();
      });
    }
  }

  void Read(QTcpSocket* socket) {
    request_ += socket->readAll();
    if (!request_.contains("\r\n\r\n")) return;
    Targets << QString::fromLatin1(request_.split(' ').value(1));
    request_.clear();
    switch (answer_) {
      case TAnswer::Fixed:
        Respond(socket, status_, "Content-Length: " + QByteArray::number(body_.size()), body_);
        break;
      case TAnswer::Redirect:
        Respond(socket, "302 Found", "Location: " + location_ + "\r\nContent-Length: 0", "");
        break;
      case TAnswer::Silence:
        break;
      case TAnswer::EndlessChunks:
        StartEndlessBody(socket, "200 OK\r\n");
        break;
      case TAnswer::EndlessRedirect:
        StartEndlessBody(socket, "302 Found\r\nLocation: " + location_ + "\r\n");
        break;
      case TAnswer::Trickle:
        StartTrickle(socket);
        break;
    }
  }

  // Never idle long enough for a client's inactivity timeout, never done.
  static void StartTrickle(QTcpSocket* socket) {
    socket->write("HTTP/1.1 200 OK\r\nX-Slow: ");
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write("a"); });
    timer->start(50);
  }

  void StartEndlessBody(QTcpSocket* socket, const QByteArray& statusAndHeaders) {
    socket->write("HTTP/1.1 " + statusAndHeaders +
                  "Transfer-Encoding: chunked\r\nContent-Type: text/plain\r\n\r\n");
    // More chunks whenever the last ones have gone out, as long as the client reads.
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
      if (socket->bytesToWrite() == 0) SendChunks(socket);
    });
    SendChunks(socket);
  }

  static void Respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers,
                      const QByteArray& body) {
    socket->write("HTTP/1.1 " + status + "\r\n" + headers +
                  "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  // Chunks of one byte each: the most bookkeeping for the client per byte sent.
  void SendChunks(QTcpSocket* socket) {
    socket->write(QByteArray("1\r\n1\r\n").repeated(kChunksPerWrite));
    ChunkBytesSent += kChunksPerWrite;
  }

  TAnswer answer_;
  QByteArray body_;
  QByteArray status_;
  QByteArray location_;
  QByteArray request_;
};
