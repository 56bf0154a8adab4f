#include "fakes/raw_http_client.h"

#include <QList>

#include "support/test_support.h"

namespace brelo::test {

std::optional<QByteArray> RawHttpReply::header(const QByteArray& name) const {
  const QList<QByteArray> lines = headers.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
      return line.mid(colon + 1).trimmed();
    }
  }
  return std::nullopt;
}

bool RawHttpClient::connectTo(quint16 port, const QHostAddress& host, std::chrono::milliseconds timeout) {
  m_buffer.clear();
  if (!m_local.isNull() && !m_socket.bind(m_local, 0)) return false;
  m_socket.connectToHost(host, port);
  return waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState ||
                                m_socket.state() == QAbstractSocket::UnconnectedState; },
                   timeout) &&
         m_socket.state() == QAbstractSocket::ConnectedState;
}

void RawHttpClient::send(const QByteArray& bytes) {
  // A reply to HEAD carries the length of a body it does not send.
  m_head = bytes.startsWith("HEAD ");
  m_socket.write(bytes);
  m_socket.flush();
}

std::optional<RawHttpReply> RawHttpClient::takeReply() {
  const qsizetype end = m_buffer.indexOf("\r\n\r\n");
  if (end < 0) return std::nullopt;
  RawHttpReply reply;
  reply.headers = m_buffer.left(end);
  const QList<QByteArray> statusLine = reply.headers.left(reply.headers.indexOf('\r')).split(' ');
  if (statusLine.size() >= 2) reply.status = statusLine[1].toInt();
  const qsizetype bodyStart = end + 4;
  if (m_head) {
    m_buffer.remove(0, bodyStart);
    return reply;
  }
  if (auto len = reply.header("Content-Length")) {
    const qsizetype n = len->toLongLong();
    if (m_buffer.size() - bodyStart < n) return std::nullopt;
    reply.body = m_buffer.mid(bodyStart, n);
    m_buffer.remove(0, bodyStart + n);
    return reply;
  }
  // Without a length the body runs to the close.
  if (m_socket.state() != QAbstractSocket::UnconnectedState) return std::nullopt;
  reply.body = m_buffer.mid(bodyStart);
  m_buffer.clear();
  return reply;
}

std::optional<RawHttpReply> RawHttpClient::readReply(std::chrono::milliseconds timeout) {
  std::optional<RawHttpReply> reply;
  waitUntil(
      [&] {
        m_buffer += m_socket.readAll();
        reply = takeReply();
        return reply.has_value() || m_socket.state() == QAbstractSocket::UnconnectedState;
      },
      timeout);
  if (!reply) {
    m_buffer += m_socket.readAll();
    reply = takeReply();
  }
  return reply;
}

bool RawHttpClient::waitClosed(std::chrono::milliseconds timeout) {
  return waitUntil(
      [&] {
        m_buffer += m_socket.readAll();
        return m_socket.state() == QAbstractSocket::UnconnectedState;
      },
      timeout);
}

std::optional<RawHttpReply> RawHttpClient::exchange(quint16 port, const QByteArray& request,
                                                    std::chrono::milliseconds timeout) {
  RawHttpClient client;
  if (!client.connectTo(port)) return std::nullopt;
  client.send(request);
  return client.readReply(timeout);
}

}  // namespace brelo::test
