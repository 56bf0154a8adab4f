#include "fakes/kxy_controller_fake.h"

namespace brelo::test {

KxyControllerFake::KxyControllerFake(const QStringList& addresses, quint16 port, QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent), m_port(port), m_listeners(addresses.size()) {
  connect(this, &DeviceFake::wentDown, this, &KxyControllerFake::closeUnit);
  connect(this, &DeviceFake::cameUp, this, [this](int unit) { listenUnit(unit); });
}

KxyControllerFake::~KxyControllerFake() {
  for (int i = 0; i < static_cast<int>(m_listeners.size()); ++i) closeUnit(i);
}

bool KxyControllerFake::listenAll() {
  for (int i = 0; i < unitCount(); ++i)
    if (!listenUnit(i)) return false;
  return true;
}

bool KxyControllerFake::listenUnit(int unit) {
  Listener& l = m_listeners[unit];
  l.server = std::make_unique<QTcpServer>();
  connect(l.server.get(), &QTcpServer::newConnection, this, [this, unit] { handleConnection(unit); });
  return l.server->listen(QHostAddress(address(unit)), m_port);
}

void KxyControllerFake::closeUnit(int unit) {
  Listener& l = m_listeners[unit];
  if (l.server) l.server->close();
  l.server.reset();
  for (const QPointer<QTcpSocket>& c : l.clients)
    if (c) c->abort();
  l.clients.clear();
  l.pending.clear();
}

void KxyControllerFake::handleConnection(int unit) {
  Listener& l = m_listeners[unit];
  while (QTcpSocket* socket = l.server->nextPendingConnection()) {
    ++l.connections;
    l.clients << socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, unit, socket] { handleData(unit, socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    writeChunked(socket, m_banner + m_prompt);
  }
}

void KxyControllerFake::writeChunked(QTcpSocket* socket, const QByteArray& bytes) {
  if (m_chunkSize <= 0) {
    socket->write(bytes);
    return;
  }
  for (qsizetype at = 0; at < bytes.size(); at += m_chunkSize) {
    socket->write(bytes.mid(at, m_chunkSize));
    socket->flush();
  }
}

void KxyControllerFake::handleData(int unit, QTcpSocket* socket) {
  Listener& l = m_listeners[unit];
  l.pending += socket->readAll();
  qsizetype end;
  while ((end = l.pending.indexOf("\r\n")) >= 0) {
    const QString line = QString::fromUtf8(l.pending.left(end));
    l.pending.remove(0, end + 2);
    l.lines << line;
    const FakeOutcome outcome = admit(unit, line);
    if (outcome == FakeOutcome::dropped) {
      l.pending.clear();
      socket->abort();
      return;
    }
    if (outcome == FakeOutcome::stalled) continue;
    writeChunked(socket, m_replies.value(line) + "\r\n" + m_prompt);
  }
}

QStringList KxyControllerFake::commands(int unit) const { return m_listeners[unit].lines; }
int KxyControllerFake::connectionCount(int unit) const { return m_listeners[unit].connections; }

}  // namespace brelo::test
