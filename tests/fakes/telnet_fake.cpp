#include "fakes/telnet_fake.h"

#include <memory>

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace brelo::test {

TelnetFake::TelnetFake(QObject* parent) : QObject(parent) {
  connect(&m_server, &QTcpServer::newConnection, this, &TelnetFake::handleConnection);
}

TelnetFake::~TelnetFake() { m_server.close(); }

bool TelnetFake::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

QByteArray TelnetFake::iac(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(static_cast<char>(b & 0xFF));
  return out;
}

void TelnetFake::handleConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    ++m_connections;
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, clock] {
      if (m_firstByteAfterMs < 0) m_firstByteAfterMs = clock->elapsed();
      m_received += socket->readAll();
      Q_EMIT bytesReceived();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      ++m_closed;
      socket->deleteLater();
    });
    QPointer<QTcpSocket> guard(socket);
    int at = 0;
    for (const Step& step : m_script) {
      at += step.delayMs;
      const QByteArray bytes = step.bytes;
      QTimer::singleShot(at, this, [guard, bytes] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
        guard->write(bytes);
        guard->flush();
      });
    }
    if (m_closeAfterScriptMs >= 0) {
      QTimer::singleShot(at + m_closeAfterScriptMs, this, [guard] {
        if (guard) guard->disconnectFromHost();
      });
    }
  }
}

}  // namespace brelo::test
