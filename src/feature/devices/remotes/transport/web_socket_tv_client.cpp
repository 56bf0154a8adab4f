#include "feature/devices/remotes/transport/web_socket_tv_client.h"

#include <utility>

#include <QWebSocket>

#include "feature/devices/remotes/transport/insecure_web_socket.h"

namespace brelo {

WebSocketTvClient::WebSocketTvClient(QString address, std::optional<QString> pin,
                                     CertFingerprintSeen onCertFingerprintSeen, QObject* parent)
    : QObject(parent),
      pinnedCertFingerprint(std::move(pin)),
      m_address(std::move(address)),
      m_onCertFingerprintSeen(std::move(onCertFingerprintSeen)) {}

WebSocketTvClient::~WebSocketTvClient() = default;

void WebSocketTvClient::setPhase(WebSocketTvPhase phase) {
  if (m_phase == phase) return;
  m_phase = phase;
  if (!m_disposed) Q_EMIT phaseChanged(phase);
}

bool WebSocketTvClient::sessionLive() const {
  return m_phase != WebSocketTvPhase::failed && m_phase != WebSocketTvPhase::disconnected;
}

CertFingerprintSeen WebSocketTvClient::fingerprintSink() {
  QPointer<WebSocketTvClient> self(this);
  return [self](const QString& fp) {
    if (!self) return;
    self->pinnedCertFingerprint = fp;
    if (self->m_onCertFingerprintSeen) self->m_onCertFingerprintSeen(fp);
  };
}

QWebSocket* WebSocketTvClient::openChannel(const QUrl& uri, ChannelEndTexts texts) {
  TvTlsClient tls = InsecureWebSocket::createPermissiveClient(fingerprintSink(), pinnedCertFingerprint);
  tls.deadPeerTimeout = deadPeerTimeout;
  QWebSocket* channel = InsecureWebSocket::connect(uri, tls, this);
  channel->setMaxAllowedIncomingMessageSize(kMaxMessageSize);
  m_channel = channel;
  QObject::connect(channel, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                   [this, channel](QAbstractSocket::SocketError) {
                     if (m_channel == channel && sessionLive()) fail(channel->errorString());
                   });
  QObject::connect(channel, &QWebSocket::disconnected, this, [this, channel, texts = std::move(texts)] {
    if (m_channel != channel || !sessionLive()) return;
    // Qt closes the socket itself on a message above the limit.
    if (channel->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
      failAndTearDown(texts.badMessage + channel->closeReason());
    else
      fail(texts.closed);
  });
  return channel;
}

}  // namespace brelo
