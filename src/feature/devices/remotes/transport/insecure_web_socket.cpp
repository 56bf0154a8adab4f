#include "feature/devices/remotes/transport/insecure_web_socket.h"

#include <algorithm>

#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QWebSocket>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/dead_peer.h"

namespace brelo {

namespace insecure_web_socket_detail {
constexpr const char* kRefusedProperty = "breloTlsRefused";
constexpr const char* kTimedOutProperty = "breloConnectTimedOut";
constexpr const char* kConnectTimeoutText = "Connection timed out";
constexpr const char* kSilentProperty = "breloPeerSilent";

// Pings three times per dead-peer limit, so a live TV's pong always comes
// well inside it; any frame or pong from the TV restarts the silence, which
// ends the channel a tenth inside the limit so the close lands within it.
// Both timers are children of the socket and end with it.
void startKeepAlive(QWebSocket* socket, std::chrono::milliseconds deadAfter) {
  auto* ping = new PreciseTimer(socket);
  auto* silence = PreciseTimer::singleShot(socket);
  const int deadMs = static_cast<int>(std::max<qint64>(1, deadAfter.count()));
  ping->setInterval(std::max(1, deadMs / 3));
  silence->setInterval(static_cast<int>(std::max<qint64>(1, silenceLimitFor(deadAfter).count())));
  QObject::connect(ping, &QTimer::timeout, socket, [socket] { socket->ping(); });
  QObject::connect(silence, &QTimer::timeout, socket, [socket, ping] {
    ping->stop();
    socket->setProperty(kSilentProperty, true);
    socket->abort();
  });
  const auto heard = [silence] { silence->start(); };
  QObject::connect(socket, &QWebSocket::pong, silence, heard);
  QObject::connect(socket, &QWebSocket::textMessageReceived, silence, heard);
  QObject::connect(socket, &QWebSocket::binaryMessageReceived, silence, heard);
  // A long message counts from its latest piece, not from its end.
  QObject::connect(socket, &QWebSocket::textFrameReceived, silence, heard);
  QObject::connect(socket, &QWebSocket::binaryFrameReceived, silence, heard);
  QObject::connect(socket, &QWebSocket::connected, ping, [ping, silence] {
    ping->start();
    silence->start();
  });
  QObject::connect(socket, &QWebSocket::disconnected, ping, [ping, silence] {
    ping->stop();
    silence->stop();
  });
}

QSslCertificate presentedCertificate(QWebSocket* socket, const QList<QSslError>& errors) {
  const QSslCertificate peer = socket->sslConfiguration().peerCertificate();
  if (!peer.isNull()) return peer;
  for (const QSslError& e : errors)
    if (!e.certificate().isNull()) return e.certificate();
  return QSslCertificate();
}
}  // namespace insecure_web_socket_detail

TvTlsClient InsecureWebSocket::createPermissiveClient(CertFingerprintSeen onCertFingerprintSeen,
                                                      std::optional<QString> pinnedCertFingerprint) {
  TvTlsClient client;
  client.check = tofuBadCertificateCallback(std::move(pinnedCertFingerprint), std::move(onCertFingerprintSeen));
  client.connectTimeout = kConnectTimeout;
  return client;
}

QWebSocket* InsecureWebSocket::connect(const QUrl& uri, const TvTlsClient& client, QObject* parent) {
  namespace d = insecure_web_socket_detail;
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, parent);
  const CertificateCheck check = client.check;
  // Only certificates the platform's own verification refuses come here.
  QObject::connect(socket, &QWebSocket::sslErrors, socket, [socket, check, uri](const QList<QSslError>& errors) {
    const QSslCertificate certificate = d::presentedCertificate(socket, errors);
    if (!certificate.isNull() && check && check(certificate, uri.host(), uri.port())) {
      socket->ignoreSslErrors();
      return;
    }
    socket->setProperty(d::kRefusedProperty, true);
  });
  auto* limit = PreciseTimer::singleShot(socket);
  QObject::connect(limit, &QTimer::timeout, socket, [socket] {
    if (socket->state() == QAbstractSocket::ConnectedState) return;
    socket->setProperty(d::kTimedOutProperty, true);
    socket->abort();
  });
  QObject::connect(socket, &QWebSocket::connected, limit, &QTimer::stop);
  limit->start(static_cast<int>(client.connectTimeout.count()));
  if (client.deadPeerTimeout.count() > 0) d::startKeepAlive(socket, client.deadPeerTimeout);
  socket->open(uri);
  return socket;
}

bool InsecureWebSocket::refusedCertificate(const QWebSocket* socket) {
  return socket && socket->property(insecure_web_socket_detail::kRefusedProperty).toBool();
}

bool InsecureWebSocket::peerWentSilent(const QWebSocket* socket) {
  return socket && socket->property(insecure_web_socket_detail::kSilentProperty).toBool();
}

QCoro::Task<void> InsecureWebSocket::waitOpen(QWebSocket* socket, std::chrono::milliseconds wait) {
  namespace d = insecure_web_socket_detail;
  if (!socket) throw RemoteError::state(QStringLiteral("No connection"));
  QPointer<QWebSocket> guard(socket);
  if (socket->state() != QAbstractSocket::ConnectedState) {
    precise_detail::WaitRace race(wait);
    QObject::connect(socket, &QWebSocket::connected, &race, [r = &race] { r->settle(true); });
    bool ended = false;  // an error or a close, not our own deadline
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &race, [r = &race, &ended] { ended = true; r->settle(false); });
    QObject::connect(socket, &QWebSocket::disconnected, &race, [r = &race, &ended] { ended = true; r->settle(false); });
    QObject::connect(socket, &QObject::destroyed, &race, [r = &race] { r->settle(false); });
    const bool opened = co_await race;
    if (opened && guard) co_return;
    if (!guard) throw RemoteError::socket(QStringLiteral("Connection closed"));
    if (refusedCertificate(guard)) throw RemoteError::peer(QString::fromLatin1(InsecureWebSocket::kCertificateChangedText));
    // The connect limit aborted it, or our own wait ended while it still connects.
    if (guard->property(d::kTimedOutProperty).toBool() || !ended) {
      guard->abort();
      throw RemoteError::timeout(QString::fromLatin1(d::kConnectTimeoutText));
    }
    const QString why = guard->errorString();
    if (guard->error() == QAbstractSocket::SocketTimeoutError) throw RemoteError::timeout(why);
    throw RemoteError::socket(why);
  }
}

}  // namespace brelo
