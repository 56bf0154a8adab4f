#include "fakes/mjpeg_fake.h"

#include <QTcpSocket>

namespace brelo::test {

MjpegFake::MjpegFake(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
  connect(&m_server, &QTcpServer::newConnection, this, &MjpegFake::handleConnection);
}

MjpegFake::~MjpegFake() {
  for (Client& c : m_clients) {
    c.socket->disconnect(this);
    c.timer->stop();
    c.socket->abort();
    c.socket->deleteLater();
  }
}

bool MjpegFake::listen(const QString& address) { return m_server.listen(QHostAddress(address), 0); }

QString MjpegFake::url(const QString& path) const {
  return QStringLiteral("http://%1:%2%3").arg(m_server.serverAddress().toString()).arg(port()).arg(path);
}

QByteArray MjpegFake::part(const QByteArray& body, const QByteArray& boundary, bool withLength) {
  QByteArray out = "--" + boundary + "\r\nContent-Type: image/jpeg\r\n";
  if (withLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  return out + "\r\n" + body + "\r\n";
}

void MjpegFake::sendToAll() {
  const QList<Client> clients = m_clients;
  for (const Client& c : clients)
    if (c.answered) sendNext(c.socket);
}

MjpegFake::Client* MjpegFake::client(QTcpSocket* socket) {
  for (Client& c : m_clients)
    if (c.socket == socket) return &c;
  return nullptr;
}

void MjpegFake::handleConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    ++m_seen;
    Client c;
    c.socket = socket;
    c.timer = new QTimer(socket);
    c.timer->setInterval(m_options.interval);
    connect(c.timer, &QTimer::timeout, this, [this, socket] { sendNext(socket); });
    m_clients.append(c);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handleRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket != socket) continue;
        m_clients[i].timer->stop();
        m_clients.removeAt(i);
        ++m_closed;
        socket->deleteLater();
        Q_EMIT connectionClosed();
        return;
      }
    });
    Q_EMIT connectionOpened();
  }
}

void MjpegFake::handleRead(QTcpSocket* socket) {
  Client* c = client(socket);
  if (!c) return;
  c->request += socket->readAll();
  if (c->answered || !c->request.contains("\r\n\r\n")) return;
  c->answered = true;
  m_requests.append(c->request.left(c->request.indexOf("\r\n\r\n")));
  if (m_options.status != 200) {
    socket->write("HTTP/1.1 " + QByteArray::number(m_options.status) +
                  " Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_options.contentType +
                "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
  sendNext(socket);
  c = client(socket);
  if (c) c->timer->start();
}

void MjpegFake::sendNext(QTcpSocket* socket) {
  Client* c = client(socket);
  if (!c) return;
  if (m_options.stopAfter >= 0 && c->sent >= m_options.stopAfter) {
    c->timer->stop();
    if (m_options.afterLast == AfterLast::close) socket->disconnectFromHost();
    return;
  }
  const int n = c->sent++;
  if (m_options.garbageOnly) {
    QByteArray junk(4096, '\0');
    for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131 + n * 7) & 0xFF);
    socket->write(junk);
    return;
  }
  if (m_options.stills.isEmpty()) return;
  QByteArray body = m_options.stills.at(n % m_options.stills.size());
  if (m_options.brokenEvery > 0 && (n + 1) % m_options.brokenEvery == 0) {
    // Alternately not a picture at all, and a picture cut short.
    body = (n / m_options.brokenEvery) % 2 == 0 ? QByteArray("not a picture") : body.left(body.size() / 3);
  }
  socket->write(part(body, m_options.boundary, m_options.withLength));
  ++m_partsSent;
}

}  // namespace brelo::test
