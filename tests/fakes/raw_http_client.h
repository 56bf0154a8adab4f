#pragma once
// A bare HTTP/1.1 client over one loopback TCP connection, for tests of the
// product's own servers: it sends exactly the bytes it is given (malformed
// ones too) and reads replies by their Content-Length, so a test sees what
// the server wrote and whether it closed.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

namespace brelo::test {

struct RawHttpReply {
  int status = 0;
  QByteArray headers;  // everything before the blank line, status line included
  QByteArray body;
  // First value of a header, the name compared without letter case.
  std::optional<QByteArray> header(const QByteArray& name) const;
};

class RawHttpClient {
 public:
  bool connectTo(quint16 port, const QHostAddress& host = QHostAddress(QStringLiteral("127.0.0.1")),
                 std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // Connects from this loopback address (127.0.0.2, ...), so a test can play
  // several peers; set before connectTo.
  void setLocalAddress(const QHostAddress& address) { m_local = address; }
  void send(const QByteArray& bytes);
  // The next complete reply; none when the connection closed or the time ran
  // out before one was in.
  std::optional<RawHttpReply> readReply(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // True when the server closed the connection within the time.
  bool waitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
  void close() { m_socket.abort(); }

  // One request on a fresh connection; the reply or none.
  static std::optional<RawHttpReply> exchange(quint16 port, const QByteArray& request,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  std::optional<RawHttpReply> takeReply();
  QTcpSocket m_socket;
  QHostAddress m_local;
  QByteArray m_buffer;
  bool m_head = false;
};

}  // namespace brelo::test
