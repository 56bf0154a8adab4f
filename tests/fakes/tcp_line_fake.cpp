#include "fakes/tcp_line_fake.h"

#include <QTimer>

namespace brelo::test {

TcpLineFake::TcpLineFake(Mode mode, QObject* parent) : QObject(parent), m_mode(mode) {
  connect(&m_server, &QTcpServer::newConnection, this, &TcpLineFake::handleConnection);
}

TcpLineFake::~TcpLineFake() { m_server.close(); }

bool TcpLineFake::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void TcpLineFake::clear() {
  m_received.clear();
  m_connections = 0;
  m_closed = 0;
}

void TcpLineFake::handleConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    ++m_connections;
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      ++m_closed;
      socket->deleteLater();
      Q_EMIT connectionClosed();
    });
    if (m_mode == Mode::CloseOnAccept) {
      socket->disconnectFromHost();
      continue;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handleData(socket); });
    if (!m_banner.isEmpty()) {
      socket->write(m_banner);
      socket->flush();
    }
  }
}

void TcpLineFake::handleData(QTcpSocket* socket) {
  const QByteArray chunk = socket->readAll();
  m_received += chunk;
  Q_EMIT bytesReceived();
  switch (m_mode) {
    case Mode::Echo:
      socket->write(chunk);
      socket->flush();
      break;
    case Mode::FixedReply:
      socket->write(m_reply);
      socket->flush();
      break;
    case Mode::SplitReply: {
      const qsizetype half = std::max<qsizetype>(1, m_reply.size() / 2);
      socket->write(m_reply.left(half));
      socket->flush();
      QPointer<QTcpSocket> guard(socket);
      const QByteArray rest = m_reply.mid(half);
      QTimer::singleShot(m_splitGapMs, this, [guard, rest] {
        if (!guard) return;
        guard->write(rest);
        guard->flush();
      });
      break;
    }
    case Mode::Silent:
    case Mode::CloseOnAccept:
      break;
  }
}

}  // namespace brelo::test
