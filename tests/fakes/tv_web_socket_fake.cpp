#include "fakes/tv_web_socket_fake.h"

#include <QPointer>

#include <utility>

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace brelo::test {

namespace tls_fake_detail {
// The key pair and self-signed certificate maker of the TLS HTTP fake (PEM).
std::pair<QByteArray, QByteArray> makeSelfSigned();
}  // namespace tls_fake_detail

TvWebSocketFake::TvWebSocketFake(QObject* parent)
    : QObject(parent),
      m_server(std::make_unique<QWebSocketServer>(QStringLiteral("tv-fake"), QWebSocketServer::SecureMode)) {
  m_clock.start();
  regenerateCertificate();
  connect(m_server.get(), &QWebSocketServer::newConnection, this, &TvWebSocketFake::handleNewConnection);
  connect(m_server.get(), &QWebSocketServer::sslErrors, this, [this](const QList<QSslError>& errors) {
    for (const QSslError& e : errors) record(QStringLiteral("sslError"), e.errorString());
  });
}

TvWebSocketFake::~TvWebSocketFake() {
  for (QWebSocket* client : std::as_const(m_clients)) {
    client->disconnect(this);
    client->abort();
    delete client;
  }
  for (QWebSocket* client : std::as_const(m_silenced)) delete client;
}

void TvWebSocketFake::muteOpenConnections() {
  for (QWebSocket* client : std::as_const(m_clients)) {
    client->disconnect(this);
    // The WebSocket answers pings by itself; with its TLS and TCP sockets
    // (handed to it at the connection) mute, nothing is read, so nothing is
    // answered.
    for (QAbstractSocket* socket : client->findChildren<QAbstractSocket*>()) socket->blockSignals(true);
    m_silenced.append(client);
  }
  m_clients.clear();
}

void TvWebSocketFake::cutSilenced() {
  for (QWebSocket* client : std::as_const(m_silenced)) {
    // Unmuted first: a WebSocket that never saw its TLS socket close still
    // counts as open and writes a close frame into it when deleted.
    for (QAbstractSocket* socket : client->findChildren<QAbstractSocket*>()) socket->blockSignals(false);
    client->abort();
    client->deleteLater();
  }
  m_silenced.clear();
}

void TvWebSocketFake::goSilent() {
  m_server->pauseAccepting();
  muteOpenConnections();
  record(QStringLiteral("silent"));
}

void TvWebSocketFake::comeBack() {
  cutSilenced();
  m_server->resumeAccepting();
  record(QStringLiteral("back"));
}

void TvWebSocketFake::hang() {
  // What an earlier hang left is long abandoned by its client.
  cutSilenced();
  muteOpenConnections();
  record(QStringLiteral("hung"));
}

void TvWebSocketFake::close() {
  m_server->close();
  cutSilenced();
  for (QWebSocket* client : std::as_const(m_clients)) {
    client->disconnect(this);
    client->abort();
    client->deleteLater();
  }
  m_clients.clear();
  record(QStringLiteral("closed"));
}

void TvWebSocketFake::regenerateCertificate() {
  const auto [certPem, keyPem] = tls_fake_detail::makeSelfSigned();
  m_certificate = QSslCertificate(certPem, QSsl::Pem);
  m_key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  applyCertificate();
}

void TvWebSocketFake::useCertificateOf(const TvWebSocketFake& other) {
  m_certificate = other.m_certificate;
  m_key = other.m_key;
  applyCertificate();
}

void TvWebSocketFake::applyCertificate() {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(m_certificate);
  config.setPrivateKey(m_key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  m_server->setSslConfiguration(config);
}

QString TvWebSocketFake::fingerprint() const {
  return QString::fromLatin1(QCryptographicHash::hash(m_certificate.toDer(), QCryptographicHash::Sha1).toHex());
}

bool TvWebSocketFake::listen(const QHostAddress& address, quint16 port) { return m_server->listen(address, port); }
QString TvWebSocketFake::host() const { return m_server->serverAddress().toString(); }
quint16 TvWebSocketFake::port() const { return m_server->serverPort(); }

QUrl TvWebSocketFake::url(const QString& path) const {
  return QUrl(QStringLiteral("wss://%1:%2%3").arg(host()).arg(port()).arg(path));
}

void TvWebSocketFake::setStalled(bool stalled) {
  if (stalled) m_server->pauseAccepting();
  else m_server->resumeAccepting();
}

void TvWebSocketFake::record(const QString& event, const QString& text) {
  m_log.append({event, text, m_clock.elapsed()});
}

QStringList TvWebSocketFake::frames() const {
  QStringList out;
  for (const LogEntry& e : m_log)
    if (e.event == QLatin1String("frame")) out << e.text;
  return out;
}

void TvWebSocketFake::sendToAll(const QString& frame) {
  for (QWebSocket* client : std::as_const(m_clients)) client->sendTextMessage(frame);
}

void TvWebSocketFake::closeAll() {
  for (QWebSocket* client : std::as_const(m_clients)) client->close();
}

void TvWebSocketFake::handleNewConnection() {
  while (QWebSocket* client = m_server->nextPendingConnection()) {
    // The server keeps the connection's TLS socket (and whatever it still
    // had to write) after the WebSocket goes: it goes with the WebSocket.
    // (A TLS socket's own TCP socket stays inside it.)
    for (QAbstractSocket* socket : m_server->findChildren<QAbstractSocket*>())
      if (!qobject_cast<QAbstractSocket*>(socket->parent()) && socket->peerPort() == client->peerPort() &&
          socket->localPort() == client->localPort() && socket->peerAddress() == client->peerAddress())
        socket->setParent(client);
    ++m_connections;
    m_clients.append(client);
    record(QStringLiteral("connected"));
    m_requestUrls.append(client->requestUrl());
    connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString& frame) {
      record(QStringLiteral("frame"), frame);
      emit frameReceived(frame);
      if (m_script)
        for (const QString& reply : m_script(frame)) client->sendTextMessage(reply);
    });
    if (m_connectScript) {
      const QStringList greeting = m_connectScript(client->requestUrl());
      QPointer<QWebSocket> guard(client);
      QMetaObject::invokeMethod(this, [guard, greeting] {
        if (guard)
          for (const QString& frame : greeting) guard->sendTextMessage(frame);
      }, Qt::QueuedConnection);
    }
    connect(client, &QWebSocket::disconnected, this, [this, client] {
      record(QStringLiteral("closed"));
      m_clients.removeAll(client);
      client->deleteLater();
    });
    emit clientConnected();
  }
}

}  // namespace brelo::test
